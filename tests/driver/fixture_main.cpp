// The app with the driver's probe component linked in, for end-to-end driver tests.
#include "run_shocker.h"

int main(int argc, char** argv) { return RunShocker(argc, argv); }
