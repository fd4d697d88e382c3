// The precompiled framework header needs a source file to be compiled with.
