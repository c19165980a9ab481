#pragma once
// The whole app behind main(), so that test builds with extra components can reuse it.
int RunShocker(int argc, char** argv);
