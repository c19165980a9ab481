#pragma once
// The game's key-value store: 32-bit integers and texts under text keys.
// Writes are seen by reads at once; Save makes every earlier write durable.

#include <string>

namespace engine {

class Preferences {
 public:
  virtual ~Preferences() = default;

  // The stored integer, or defaultValue when the key is absent or holds a text.
  virtual int GetInt(const std::string& key, int defaultValue) = 0;
  virtual void SetInt(const std::string& key, int value) = 0;

  // The stored text, or defaultValue when the key is absent or holds an integer.
  virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;

  virtual void Save() = 0;
};

}  // namespace engine
