// vantrel-devsim: a simulated device for the demo and the integration tests.
#include <cstdio>
#include <string>

#include "console.h"
#include "device_state.h"
#include "options.h"
#include "platform/program_arguments.h"
#include "platform/standard_streams.h"
#include "request_record.h"
#include "server.h"
#include "stop_signal.h"

// Sets up the parts in the order they depend on each other, then blocks in the server until it
// returns. A bad command line gives status 2, a failed setup step gives 1.
int ProgramMain(int argc, char** argv) {
  using namespace vantrel::devsim;

  // The same bytes on every OS, so that scripts and tests read the same lines.
  vantrel::platform::UseBinaryStandardStreams();

  DevsimOptions options;
  std::string error;
  if (!ParseDevsimOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "vantrel-devsim: %s\nTry 'vantrel-devsim --help'.\n", error.c_str());
    return 2;
  }
  // Answered before anything is opened, so help and version work while another instance holds the
  // ports.
  if (options.help || options.version) {
    std::fputs((options.help ? UsageText() : VersionAndLicenceText()).c_str(), stdout);
    return 0;
  }

  Console console;
  StopSignal stop;
  if (!stop.Install(&error)) {
    console.Err(error);
    return 1;
  }
  RequestRecord record;
  // An empty path means that no recording was asked for, and Open is then skipped.
  if (!options.recordPath.empty() && !record.Open(options.recordPath, &error)) {
    console.Err(error);
    return 1;
  }
  DeviceState state(options);
  Server server(options, state, console, record, stop);
  if (!server.Open(&error)) {
    console.Err(error);
    return 1;
  }
  // Printed only after Open has succeeded, so a script can wait for this line before it connects.
  console.Out("vantrel-devsim: listening on " + options.address + ":" +
              std::to_string(options.port) + " (udp " + std::to_string(options.udpPort) + ")");
  server.Run();
  return 0;
}
