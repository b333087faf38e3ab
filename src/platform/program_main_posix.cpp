/*
 * Passes main's arguments on unchanged and returns ProgramMain's result as the exit status.
 */
#include "platform/program_arguments.h"

int main(int argc, char** argv) {
  return ProgramMain(argc, argv);
}
