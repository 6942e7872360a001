#include "core/window/window_vocabulary.h"

#include <array>
#include <utility>

namespace lumarin {

namespace {
constexpr std::array<std::string_view, 2> kStyles{"normal", "ontop"};

constexpr std::array<std::pair<WindowState, std::string_view>, 3> kStates{{
    {WindowState::Normal, "normal"},
    {WindowState::Minimized, "minimized"},
    {WindowState::Maximized, "maximized"},
}};

constexpr std::array<std::pair<WindowBorder, std::string_view>, 6> kBorders{{
    {WindowBorder::None, "none"},
    {WindowBorder::Single, "single"},
    {WindowBorder::Sizeable, "sizeable"},
    {WindowBorder::Dialog, "dialog"},
    {WindowBorder::ToolWindow, "toolwindow"},
    {WindowBorder::SizeToolWindow, "sizetoolwindow"},
}};

template <typename Table, typename Value>
std::string_view nameIn(const Table& table, Value value) {
  for (const auto& [v, name] : table)
    if (v == value) return name;
  return table.front().second;
}

template <typename Value, typename Table>
std::optional<Value> valueIn(const Table& table, std::string_view name) {
  for (const auto& [v, n] : table)
    if (n == name) return v;
  return std::nullopt;
}

template <typename Table>
constexpr auto namesOf(const Table& table) {
  std::array<std::string_view, std::tuple_size_v<Table>> names{};
  for (std::size_t i = 0; i < table.size(); ++i) names[i] = table[i].second;
  return names;
}
constexpr auto kStateNames = namesOf(kStates);
constexpr auto kBorderNames = namesOf(kBorders);
}  // namespace

std::string_view windowStyleName(bool stayOnTop) { return kStyles[stayOnTop ? 1 : 0]; }
bool isStayOnTopName(std::string_view name) { return name == kStyles[1]; }
std::span<const std::string_view> windowStyleNames() { return kStyles; }

std::string_view windowStateName(WindowState state) { return nameIn(kStates, state); }
std::optional<WindowState> windowStateFromName(std::string_view name) { return valueIn<WindowState>(kStates, name); }
std::span<const std::string_view> windowStateNames() { return kStateNames; }

std::string_view windowBorderName(WindowBorder border) { return nameIn(kBorders, border); }
std::optional<WindowBorder> windowBorderFromName(std::string_view name) { return valueIn<WindowBorder>(kBorders, name); }
std::span<const std::string_view> windowBorderNames() { return kBorderNames; }

WindowBorder windowBorderFromSetting(std::int32_t number) {
  for (const auto& [border, name] : kBorders)
    if (static_cast<std::int32_t>(border) == number) return border;
  return WindowBorder::Sizeable;
}

std::string windowBoundsJson(const WindowBounds& bounds) {
  return "{\"top\": " + std::to_string(bounds.top) + ", \"left\": " + std::to_string(bounds.left) +
         ", \"width\": " + std::to_string(bounds.width) + ", \"height\": " + std::to_string(bounds.height) + "}";
}

}  // namespace lumarin
