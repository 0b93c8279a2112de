#pragma once

namespace app {

// The entry routine: runs the program and returns its exit status.
int runTockmere(int argc, char** argv);

void mainWindowCreated();
void closeClicked();
void exitCleanup();

} // namespace app
