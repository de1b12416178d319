// Compiled with the include settings of one layer, to show which headers that layer can reach.
// PROBE_HEADER names the header, as a source of that layer would write it.
#include PROBE_HEADER
