// Driver commands around the run itself: the preferences store, the log, echo and quit.

#include "driver/commands.h"
#include "platform/engine/engine.h"
#include "platform/storage/sqlite_preferences.h"

namespace driver {

void AddSessionCommands(Driver& d) {
  d.AddCommand("prefs", [&d](Command& c) {
    const std::string& verb = c.Arg(0, "get, set or dump");
    engine::Preferences& prefs = d.services().prefs;
    if (verb == "dump") {
      c.ExpectArgs(1, 1);
      if (!d.services().store) throw CommandError("this store cannot list its keys");
      for (const auto& entry : d.services().store->Dump()) {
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
      // The value stays set in the game, and the next save (or the exit) writes it.
      engine::SqlitePreferences* store = d.services().store;
      if (store && &prefs == store && !store->LastSaveError().empty()) {
        c.Print(Json{{"key", key}, {"ok", false}, {"error", "the value is set but could not be saved: " + store->LastSaveError()}});
        c.Failed();
        return;
      }
      c.Print(Json{{"key", key}, {"ok", true}});
    } else {
      throw CommandError("prefs takes get, set or dump, not \"" + verb + "\"");
    }
  });

  d.AddCommand("log", [&d](Command& c) {
    c.ExpectArgs(0, 0);
    for (const auto& entry : d.services().logs.Take()) {
      c.Print(Json{{"level", engine::LogLevelName(entry.level)}, {"text", entry.text}});
    }
  });

  d.AddCommand("echo", [](Command& c) {
    // One quoted word prints its text; anything else prints the rest of the line as written.
    bool oneQuoted = c.args.size() == 1 && c.args[0].quoted;
    c.Print(Json{{"echo", oneQuoted ? c.args[0].text : c.rest}});
  });

  d.AddCommand("quit", [&d](Command& c) {
    c.ExpectArgs(0, 0);
    d.RequestQuit();
    c.Print(Json{{"quit", true}});
  });
}

}  // namespace driver
