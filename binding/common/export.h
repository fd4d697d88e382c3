// Marks what the binding library exports. The project compiles with hidden visibility, so
// every public class and function of the binding carries this; exception classes need it so
// that their type information is shared and callers in other modules can catch them.
#pragma once

#define NORVEL_QUARN_API __attribute__((visibility("default")))
