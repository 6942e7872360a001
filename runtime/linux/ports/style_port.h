// The program's style engine on Linux: the active style's palette through one application style
// sheet, the dark variant of each window's frame, and the background of the web views.
#pragma once
#include <gtk/gtk.h>

#include <vector>

#include "core/styles/palette_styles.h"

namespace lumarin {

class LinuxStylePainter : public StylePainter {
 public:
  LinuxStylePainter() = default;
  LinuxStylePainter(const LinuxStylePainter&) = delete;
  LinuxStylePainter& operator=(const LinuxStylePainter&) = delete;

  void paint(const StylePalette* palette) override;

  // A window of the program: it wears the style class and its frame follows the style's
  // darkness, until it is destroyed.
  void addWindow(GtkWindow* window);
  // Web views put into box (now or later) show the style's window colour before their page paints.
  void addBrowserBox(GtkContainer* box);
  // PageFollowsTheme: the engine's dark preference (prefers-color-scheme) follows the style.
  void setPageFollowsTheme(bool follow);

 private:
  void applyVariant(GtkWindow* window) const;
  void applyBackground(GtkWidget* view) const;
  void applyColourScheme();
  static void onWindowRealized(GtkWidget* window, gpointer self);
  static void onWindowDestroyed(GtkWidget* window, gpointer self);
  static void onBoxChildAdded(GtkContainer*, GtkWidget* child, gpointer self);
  static void onBoxDestroyed(GtkWidget* box, gpointer self);

  const StylePalette* palette_ = nullptr;
  GtkCssProvider* provider_ = nullptr;  // on the default screen once a style was painted
  std::vector<GtkWindow*> windows_;
  std::vector<GtkContainer*> boxes_;
  bool pageFollowsTheme_ = false;
  int systemPrefersDark_ = -1;  // the setting as it was before this program changed it; -1 untouched
};

// The one painter and engine of the process (start-up applies the Theme setting before the main
// window exists).
LinuxStylePainter& stylePainter();
PaletteStyles& programStyles();

}  // namespace lumarin
