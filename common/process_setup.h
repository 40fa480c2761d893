#pragma once

/// Run first by every program that writes files. Any of descriptors 0 to 2 that is closed is opened
/// on /dev/null, so that no output file takes its number and receives the messages meant for it;
/// SIGXFSZ is ignored, so that a write past the file-size limit fails like any other write instead
/// of ending the process.
void PrepareProcess();
