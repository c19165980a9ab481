// The app with the SDK showcase component linked in.
#include "run_shocker.h"

int main(int argc, char** argv) { return RunShocker(argc, argv); }
