#!/usr/bin/env python3
"""Parses a property tree in XML and prints one line per property element, in document order:
depth, distinct name, friendly name, description, then for a node with data its type,
num_elements and the values joined by '|' (or '-' without data); '<empty>' for <property/>.
Fails on anything that is not well-formed or not laid out as a property tree."""
import sys
import xml.etree.ElementTree as ET

FIELDS = ["distinct_name", "friendly_name", "description"]


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


def walk(element, depth, out):
    if element.tag != "property" or element.attrib:
        fail(f"unexpected element {element.tag}")
    children = list(element)
    if not children:
        out.append(f"{depth}\t<empty>")
        return
    tags = [child.tag for child in children]
    if tags[:3] != FIELDS:
        fail(f"property starts with {tags[:3]}")
    texts = [child.text or "" for child in children[:3]]
    rest = children[3:]
    data = "-"
    if rest and rest[0].tag == "data":
        node = rest.pop(0)
        values = list(node)
        for index, value in enumerate(values):
            if value.tag != "value" or value.get("index") != str(index):
                fail(f"value {index} of {texts[0]} is out of place")
        if int(node.get("num_elements")) != len(values):
            fail(f"{texts[0]} announces {node.get('num_elements')} values, holds {len(values)}")
        data = node.get("type") + "\t" + str(len(values)) + "\t" + \
            "|".join(value.text or "" for value in values)
    out.append("\t".join([str(depth)] + texts + [data]))
    for child in rest:
        walk(child, depth + 1, out)


def main():
    with open(sys.argv[1], "rb") as source:
        root = ET.fromstring(source.read())
    out = []
    walk(root, 0, out)
    sys.stdout.write("".join(line + "\n" for line in out))


main()
