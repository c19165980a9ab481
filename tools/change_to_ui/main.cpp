/*
 * Hands the process arguments, minus the program name, to the converter.
 */
#include <iostream>
#include <string>
#include <vector>

#include "convert.h"

int main(int argc, char** argv) {
  return authoring::RunChangeToUi(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
