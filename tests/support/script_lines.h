#pragma once
// Runs a script through an in-process driver and gives back its exit status and every output
// line, parsed; `out` is the stream the driver was made to write to.

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "driver/driver.h"

struct ScriptLines {
  int status = -1;
  std::vector<nlohmann::json> lines;
};

inline ScriptLines RunDriverScript(driver::Driver& driver, std::ostringstream& out, const std::string& script) {
  out.str("");
  std::istringstream in(script);
  ScriptLines result;
  result.status = driver.Run(in);
  std::istringstream output(out.str());
  for (std::string line; std::getline(output, line);) result.lines.push_back(nlohmann::json::parse(line));
  return result;
}
