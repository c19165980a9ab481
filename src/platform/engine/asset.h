#pragma once
// Base of every loaded asset (sprites, clips, textures...). Assets are shared, immutable
// once loaded, and known by their file name.

#include <memory>
#include <string>

namespace engine {

class Asset {
 public:
  explicit Asset(std::string name) : name_(std::move(name)) {}
  virtual ~Asset() = default;
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

using AssetPtr = std::shared_ptr<Asset>;

}  // namespace engine
