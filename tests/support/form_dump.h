#pragma once
// Finding forms and objects in a state dump (--dump), for the tests that run the real
// executables and aim at an object on the screen.

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace dump {

// The form of `file` ("Calshow") in `state`; nullptr when it was never opened.
inline const nlohmann::json* formIn(const nlohmann::json& state, const std::string& file) {
  for (const auto& f : state["forms"])
    if (f["file"] == file) return &f;
  return nullptr;
}

// The object at `path` (names from the form object down) and its offset in the client area.
inline std::optional<std::pair<nlohmann::json, std::array<int, 2>>> objectAt(const nlohmann::json& form,
                                                                             const std::vector<std::string>& path) {
  const nlohmann::json* o = &form["root"];
  std::array<int, 2> at{0, 0};
  for (const auto& name : path) {
    const nlohmann::json* next = nullptr;
    for (const auto& c : (*o)["objects"])
      if (c["name"] == name) next = &c;
    if (!next) return std::nullopt;
    o = next;
    at[0] += (*o)["position"][0].get<int>();
    at[1] += (*o)["position"][1].get<int>();
  }
  return std::pair{*o, at};
}

}  // namespace dump
