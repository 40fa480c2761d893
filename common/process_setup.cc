#include "process_setup.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

void PrepareProcess() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1) continue;
    // open returns the lowest free number, which is this one; a failure leaves it closed.
    const int opened = open("/dev/null", O_RDWR);
    if (opened > descriptor) close(opened);
  }
  std::signal(SIGXFSZ, SIG_IGN);
}
