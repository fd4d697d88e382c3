// The same client, compiled as C++: the public header must serve both languages.
#include "c_client.c"
