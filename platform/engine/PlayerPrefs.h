// Text values under text keys: the device's key-value preference store. The desktop keeps it in
// SQLite in the private data folder (SqlitePlayerPrefs); tests use MemoryPlayerPrefs.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace engine {

class PlayerPrefs {
 public:
  virtual ~PlayerPrefs() = default;
  virtual bool HasKey(const std::string& key) const = 0;
  // "" when the key is absent.
  virtual std::string GetString(const std::string& key) const = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  // Where the store found at start went when it could not be read and a fresh one replaced it
  // (the application tells the user once); "" otherwise.
  const std::string& DamagedCopy() const { return damagedCopy_; }
  void SetDamagedCopy(std::string path) { damagedCopy_ = std::move(path); }

  // The store the application uses; a MemoryPlayerPrefs until a host installs another.
  static PlayerPrefs& Current();
  static void Use(std::shared_ptr<PlayerPrefs> store);

 private:
  std::string damagedCopy_;
};

class MemoryPlayerPrefs : public PlayerPrefs {
 public:
  bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
  std::string GetString(const std::string& key) const override {
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
  }
  void SetString(const std::string& key, const std::string& value) override {
    values_[key] = value;
  }
  void DeleteKey(const std::string& key) override { values_.erase(key); }
  const std::map<std::string, std::string>& Values() const { return values_; }

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace engine
