#include "driver/driver.h"

#include "driver/commands.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "platform/application/app_services.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/storage/sqlite_preferences.h"

namespace driver {

namespace {

constexpr double kTimeEpsilon = 1e-9;

// Whether the game has asked the app to end: the frame that asked is the last one run.
bool AppQuit(engine::Engine& engine) {
  const auto* app = engine.FindService<application::AppServices>();
  return app && app->quitRequested();
}

// Game time as printed: rounded to a nanosecond so that summed frame durations read cleanly.
Json TimeJson(double t) { return std::round(t * 1e9) / 1e9; }

struct Target {
  std::string className;
  std::vector<std::string> parts;  // field, then parts inside it
};

Target SplitTarget(const std::string& text) {
  Target t;
  size_t dot = text.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 >= text.size()) {
    throw CommandError("\"" + text + "\" is not CLASS.NAME");
  }
  t.className = text.substr(0, dot);
  size_t start = dot + 1;
  while (start <= text.size()) {
    size_t end = text.find('.', start);
    if (end == std::string::npos) end = text.size();
    t.parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  for (auto& p : t.parts) {
    if (p.empty()) throw CommandError("\"" + text + "\" has an empty part");
  }
  return t;
}

double ParseSeconds(const std::string& text, const char* what) {
  Word w{text, false};
  engine::Value v;
  try {
    v = ParseLiteral(w);
    double d = engine::ValueToDouble(v);
    if (!std::isfinite(d) || d < 0) throw std::runtime_error("negative");
    return d;
  } catch (const std::exception&) {
    throw CommandError(std::string(what) + " must be a number of seconds, not \"" + text + "\"");
  }
}

}  // namespace

void Command::Print(const Json& output) { driver.Emit(output); }
void Command::Failed() { driver.failed_ = true; }

const std::string& Command::Arg(size_t index, const char* what) const {
  if (index >= args.size()) throw CommandError(name + " needs " + what);
  return args[index].text;
}

void Command::ExpectArgs(size_t min, size_t max) const {
  if (args.size() < min || args.size() > max) {
    throw CommandError(name + " takes " + (min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max)) +
                       " argument" + (max == 1 ? "" : "s"));
  }
}

Driver::Driver(DriverServices services, std::ostream& out) : services_(services), out_(out) {
  AddCoreCommands();
  AddInputCommands(*this);
  AddDeviceCommands(*this);
  AddRenderCommands(*this);
}

void Driver::AddCommand(const std::string& name, Handler handler) { commands_[name] = std::move(handler); }

void Driver::Emit(const Json& line) {
  out_ << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
  out_.flush();
}

void Driver::RunFrame() {
  std::vector<std::function<void()>> work;
  work.swap(beforeFrame_);
  for (auto& w : work) w();
  for (auto& w : everyFrame_) w();
  services_.engine.RunFrame(dt_);
}

int Driver::Run(std::istream& script) {
  failed_ = false;
  quit_ = false;
  std::string line;
  int number = 0;
  while (!quit_ && !AppQuit(services_.engine) && std::getline(script, line)) {
    ++number;
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    Execute(line.substr(first), number);
  }
  return failed_ ? 1 : 0;
}

void Driver::Execute(const std::string& line, int lineNumber) {
  try {
    std::vector<Word> words = SplitWords(line);
    Command cmd{*this, words.front().text, {words.begin() + 1, words.end()}, lineNumber, ""};
    size_t space = line.find_first_of(" \t");
    if (space != std::string::npos) {
      size_t from = line.find_first_not_of(" \t", space);
      if (from != std::string::npos) cmd.rest = line.substr(from);
      while (!cmd.rest.empty() && (cmd.rest.back() == '\r' || cmd.rest.back() == ' ')) cmd.rest.pop_back();
    }
    auto it = commands_.find(cmd.name);
    if (it == commands_.end()) throw CommandError("unknown command \"" + cmd.name + "\"");
    it->second(cmd);
  } catch (const std::exception& e) {
    failed_ = true;
    Emit(Json{{"error", e.what()}, {"line", lineNumber}});
  }
  // Between commands no component code is running, so destroyed objects can go now.
  services_.engine.CollectGarbage();
}

engine::Component& Driver::ResolveClass(const std::string& className) {
  const engine::ClassInfo* info = engine::Registry::Get().Find(className);
  if (!info) throw CommandError("unknown class \"" + className + "\"");
  if (info->instanceSlot) {
    if (engine::Component* c = info->instanceSlot().get()) return *c;
  }
  auto found = services_.engine.FindComponents(*info, true);
  if (found.empty()) throw CommandError("no active " + className + " in the scene");
  return *found.front();
}

void Driver::AddCoreCommands() {
  AddCommand("frames", [this](Command& c) {
    c.ExpectArgs(1, 1);
    Word w{c.args[0].text, false};
    int n = 0;
    try {
      n = engine::ValueToInt(ParseLiteral(w));
    } catch (const std::exception&) {
      throw CommandError("frames needs a whole number of frames");
    }
    if (n < 0) throw CommandError("frames needs a whole number of frames");
    int ran = 0;
    for (; ran < n && !AppQuit(engine()); ++ran) RunFrame();
    c.Print(Json{{"frames", ran}, {"time", TimeJson(engine().time().time())}});
  });

  AddCommand("dt", [this](Command& c) {
    c.ExpectArgs(1, 1);
    double s = ParseSeconds(c.args[0].text, "dt");
    if (s <= 0) throw CommandError("dt must be more than 0");
    dt_ = s;
    c.Print(Json{{"dt", Number(s)}});
  });

  AddCommand("timescale", [this](Command& c) {
    c.ExpectArgs(1, 1);
    double x = ParseSeconds(c.args[0].text, "timescale");
    engine().time().setTimeScale(static_cast<float>(x));
    c.Print(Json{{"timescale", Number(x)}});
  });

  AddCommand("wait", [this](Command& c) {
    c.ExpectArgs(1, 1);
    double s = ParseSeconds(c.args[0].text, "wait");
    if (s > 0 && engine().time().timeScale() <= 0) throw CommandError("game time stands still (timescale 0)");
    const double start = engine().time().time();
    int frames = 0;
    while (engine().time().time() - start + kTimeEpsilon < s && !AppQuit(engine())) {
      RunFrame();
      ++frames;
    }
    c.Print(Json{{"frames", frames}, {"time", TimeJson(engine().time().time())}});
  });

  AddCommand("until-scene", [this](Command& c) {
    c.ExpectArgs(1, 2);
    const std::string& name = c.args[0].text;
    double limit = c.args.size() > 1 ? ParseSeconds(c.args[1].text, "the time limit") : 30.0;
    const double gameStart = engine().time().time();
    const double realStart = engine().time().realtimeSinceStartup();
    int frames = 0;
    while (!engine().scenes().IsLoaded(name)) {
      if (AppQuit(engine())) throw CommandError("the app quit before scene \"" + name + "\" was loaded");
      const double game = engine().time().time() - gameStart;
      const double real = engine().time().realtimeSinceStartup() - realStart;
      // With game time stopped, real time bounds the wait so that it always ends.
      if (game + kTimeEpsilon >= limit || (engine().time().timeScale() <= 0 && real + kTimeEpsilon >= limit)) {
        throw CommandError("scene \"" + name + "\" was not loaded within " + Number(limit).dump() + " s (the scene is \"" +
                           engine().scenes().activeScene() + "\")");
      }
      RunFrame();
      ++frames;
    }
    c.Print(Json{{"scene", name}, {"frames", frames}});
  });

  AddCommand("scene", [this](Command& c) {
    c.ExpectArgs(0, 0);
    c.Print(Json{{"scene", engine().scenes().activeScene()}});
  });

  AddCommand("call", [this](Command& c) {
    if (c.args.empty()) throw CommandError("call needs CLASS.OPERATION");
    const std::string& text = c.args[0].text;
    Target t = SplitTarget(text);
    if (t.parts.size() != 1) throw CommandError("call takes CLASS.OPERATION");
    engine::Component& target = ResolveClass(t.className);
    const engine::OpInfo* op = target.classInfo()->FindOp(t.parts[0]);
    if (!op) throw CommandError(t.className + " has no operation \"" + t.parts[0] + "\"");
    const bool several = op->arg == engine::OpInfo::Arg::List;
    if (!several && c.args.size() > 2) throw CommandError(text + " takes one argument at most");
    engine::Value arg;
    try {
      if (several) {
        // Each argument is made fit for its parameter, as a field would be (paths, asset names).
        if (c.args.size() - 1 != op->argTypes.size()) {
          throw CommandError(text + " takes " + std::to_string(op->argTypes.size()) + " arguments");
        }
        engine::ValueList list;
        for (size_t i = 1; i < c.args.size(); ++i) list.push_back(ConvertForField(engine(), ParseLiteral(c.args[i]), op->argTypes[i - 1]));
        arg = list;
      } else if (c.args.size() > 1) {
        arg = ParseLiteral(c.args[1]);
      }
    } catch (const CommandError&) {
      throw;
    } catch (const std::exception& e) {
      throw CommandError(e.what());
    }
    try {
      engine::Value result = engine::InvokeOp(*op, target, arg);
      Json out{{"call", text}, {"ok", true}};
      if (op->returnsValue) out["value"] = ToJson(result);
      c.Print(out);
    } catch (const std::exception& e) {
      c.Print(Json{{"call", text}, {"ok", false}, {"error", e.what()}});
      c.Failed();
    }
  });

  AddCommand("get", [this](Command& c) {
    c.ExpectArgs(1, 1);
    const std::string& text = c.args[0].text;
    Target t = SplitTarget(text);
    engine::Component& target = ResolveClass(t.className);
    engine::Value value;
    try {
      value = NavigatePath(engine::Ref<engine::Object>(&target), t.parts, t.parts.size());
    } catch (const std::exception& e) {
      throw CommandError(e.what());
    }
    c.Print(Json{{"get", text}, {"value", ToJson(value)}});
  });

  AddCommand("set", [this](Command& c) {
    c.ExpectArgs(2, 2);
    const std::string& text = c.args[0].text;
    Target t = SplitTarget(text);
    engine::Component& target = ResolveClass(t.className);
    try {
      engine::Value literal = ParseLiteral(c.args[1]);
      engine::Value container = NavigatePath(engine::Ref<engine::Object>(&target), t.parts, t.parts.size() - 1);
      Assign(engine(), container, t.parts.back(), literal);
    } catch (const std::exception& e) {
      throw CommandError(e.what());
    }
    c.Print(Json{{"set", text}, {"ok", true}});
  });

  AddCommand("obj", [this](Command& c) {
    c.ExpectArgs(1, 1);
    const std::string& path = c.args[0].text;
    engine::GameObject* o = engine().FindPath(path);
    if (!o) throw CommandError("no object at \"" + path + "\"");
    Json components = Json::object();
    std::map<std::string, int> seen;
    for (auto& comp : o->components()) {
      std::string key = comp->className();
      int n = seen[key]++;
      if (n > 0) key += "[" + std::to_string(n) + "]";
      components[key] = ComponentFields(*comp);
    }
    c.Print(Json{{"path", o->Path()},
                 {"name", o->name()},
                 {"activeSelf", o->activeSelf()},
                 {"activeInHierarchy", o->activeInHierarchy()},
                 {"position", ToJson(o->transform().position())},
                 {"components", components}});
  });

  AddCommand("find", [this](Command& c) {
    c.ExpectArgs(1, 1);
    Json paths = Json::array();
    for (engine::GameObject* o : engine().FindAll(c.args[0].text)) paths.push_back(o->Path());
    c.Print(Json{{"find", c.args[0].text}, {"paths", paths}});
  });

  AddCommand("prefs", [this](Command& c) {
    const std::string& verb = c.Arg(0, "get, set or dump");
    engine::Preferences& prefs = services_.prefs;
    if (verb == "dump") {
      c.ExpectArgs(1, 1);
      if (!services_.store) throw CommandError("this store cannot list its keys");
      for (const auto& entry : services_.store->Dump()) {
        if (const int* i = std::get_if<int>(&entry.value)) {
          c.Print(Json{{"key", entry.key}, {"type", "int"}, {"value", *i}});
        } else {
          c.Print(Json{{"key", entry.key}, {"type", "text"}, {"value", std::get<std::string>(entry.value)}});
        }
      }
      return;
    }
    const std::string& key = c.Arg(1, "a key");
    const std::string& type = c.Arg(2, "a type (int or text)");
    if (type != "int" && type != "text") throw CommandError("the type must be int or text, not \"" + type + "\"");
    if (verb == "get") {
      c.ExpectArgs(3, 3);
      Json value;
      if (type == "int") {
        // The store has no existence test; a key is absent when two different defaults both come back.
        int a = prefs.GetInt(key, 0), b = prefs.GetInt(key, 1);
        value = (a == 0 && b == 1) ? Json(nullptr) : Json(a);
      } else {
        std::string a = prefs.GetString(key, std::string("\x01", 1)), b = prefs.GetString(key, std::string("\x02", 1));
        value = (a != b) ? Json(nullptr) : Json(a);
      }
      c.Print(Json{{"key", key}, {"value", value}});
    } else if (verb == "set") {
      c.ExpectArgs(4, 4);
      if (type == "int") {
        engine::Value v;
        try {
          v = ParseLiteral(c.args[3]);
          prefs.SetInt(key, engine::ValueToInt(v));
        } catch (const std::exception&) {
          throw CommandError("\"" + c.args[3].text + "\" is not a 32-bit integer");
        }
      } else {
        if (!c.args[3].quoted) throw CommandError("a text value must be double-quoted");
        prefs.SetString(key, c.args[3].text);
      }
      prefs.Save();
      c.Print(Json{{"key", key}, {"ok", true}});
    } else {
      throw CommandError("prefs takes get, set or dump, not \"" + verb + "\"");
    }
  });

  AddCommand("log", [this](Command& c) {
    c.ExpectArgs(0, 0);
    for (const auto& entry : services_.logs.Take()) {
      c.Print(Json{{"level", engine::LogLevelName(entry.level)}, {"text", entry.text}});
    }
  });

  AddCommand("echo", [](Command& c) {
    // One quoted word prints its text; anything else prints the rest of the line as written.
    bool oneQuoted = c.args.size() == 1 && c.args[0].quoted;
    c.Print(Json{{"echo", oneQuoted ? c.args[0].text : c.rest}});
  });

  AddCommand("quit", [this](Command& c) {
    c.ExpectArgs(0, 0);
    quit_ = true;
    c.Print(Json{{"quit", true}});
  });
}

}  // namespace driver
