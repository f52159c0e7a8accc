// The printed report a fatal error would cut off: the report layer keeps
// the one open and finishes its printer file before the program ends.
#pragma once

struct R4Output;

// The printed report now open (nullptr when none): a quit of the program
// first writes its closing line and last form feed and sends every byte
// gathered to the printer file.
void r4printing(R4Output* out);
