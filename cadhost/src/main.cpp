/*
 * Hands the command line to CadHost and returns its exit code.
 */
#include "CadHost.h"

int main(int argc, char** argv) { return CadHost(argc, argv).run(); }
