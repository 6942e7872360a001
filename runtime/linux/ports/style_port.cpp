#include "runtime/linux/ports/style_port.h"

#include <gdk/gdkx.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <string>

#include "core/styles/style_looks.h"

namespace lumarin {

namespace {

GdkRGBA toRgba(Colour c) { return {c.r / 255.0, c.g / 255.0, c.b / 255.0, 1.0}; }

// What GTK itself would tell the window manager: the dark variant when the settings prefer it.
bool settingsPreferDark() {
  gboolean dark = FALSE;
  if (GtkSettings* settings = gtk_settings_get_default())
    g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, nullptr);
  return dark;
}

}  // namespace

void LinuxStylePainter::paint(const StylePalette* palette) {
  palette_ = palette;
  if (GdkScreen* screen = gdk_screen_get_default()) {
    if (!provider_) {
      provider_ = gtk_css_provider_new();
      gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider_),
                                                GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    const std::string sheet = palette ? gtkStyleSheet(*palette) : std::string();
    gtk_css_provider_load_from_data(provider_, sheet.c_str(), static_cast<gssize>(sheet.size()), nullptr);
  }
  applyColourScheme();
  for (GtkWindow* window : windows_) {
    applyVariant(window);
    gtk_widget_queue_draw(GTK_WIDGET(window));
  }
  for (GtkContainer* box : boxes_) {
    GList* children = gtk_container_get_children(box);
    for (GList* child = children; child; child = child->next) applyBackground(GTK_WIDGET(child->data));
    g_list_free(children);
  }
}

void LinuxStylePainter::addWindow(GtkWindow* window) {
  gtk_style_context_add_class(gtk_widget_get_style_context(GTK_WIDGET(window)), kStyledWindowClass);
  windows_.push_back(window);
  g_signal_connect_after(window, "realize", G_CALLBACK(onWindowRealized), this);
  g_signal_connect(window, "destroy", G_CALLBACK(onWindowDestroyed), this);
  applyVariant(window);
}

void LinuxStylePainter::onWindowRealized(GtkWidget* window, gpointer self) {
  static_cast<LinuxStylePainter*>(self)->applyVariant(GTK_WINDOW(window));
}

void LinuxStylePainter::onWindowDestroyed(GtkWidget* window, gpointer self) {
  auto& windows = static_cast<LinuxStylePainter*>(self)->windows_;
  windows.erase(std::remove(windows.begin(), windows.end(), GTK_WINDOW(window)), windows.end());
  g_signal_handlers_disconnect_by_data(window, self);
}

// The frame's variant on X11 (_GTK_THEME_VARIANT, read by window managers); the system look gives
// back what GTK set. Elsewhere the frame is the toolkit's own and follows the style sheet.
void LinuxStylePainter::applyVariant(GtkWindow* window) const {
  GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window));
  if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow)) return;
  const bool dark = palette_ ? palette_->dark : settingsPreferDark();
  char variant[] = "dark";  // GDK takes the text as non-const, and copies it
  gdk_x11_window_set_theme_variant(gdkWindow, dark ? variant : nullptr);
}

void LinuxStylePainter::addBrowserBox(GtkContainer* box) {
  boxes_.push_back(box);
  g_signal_connect(box, "add", G_CALLBACK(onBoxChildAdded), this);
  g_signal_connect(box, "destroy", G_CALLBACK(onBoxDestroyed), this);
  GList* children = gtk_container_get_children(box);
  for (GList* child = children; child; child = child->next) applyBackground(GTK_WIDGET(child->data));
  g_list_free(children);
}

void LinuxStylePainter::onBoxChildAdded(GtkContainer*, GtkWidget* child, gpointer self) {
  static_cast<LinuxStylePainter*>(self)->applyBackground(child);
}

void LinuxStylePainter::onBoxDestroyed(GtkWidget* box, gpointer self) {
  auto& boxes = static_cast<LinuxStylePainter*>(self)->boxes_;
  boxes.erase(std::remove(boxes.begin(), boxes.end(), GTK_CONTAINER(box)), boxes.end());
  g_signal_handlers_disconnect_by_data(box, self);
}

void LinuxStylePainter::applyBackground(GtkWidget* view) const {
  if (!WEBKIT_IS_WEB_VIEW(view)) return;
  const GdkRGBA colour = toRgba(browserLook(palette_, pageFollowsTheme_).background);
  webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view), &colour);
}

void LinuxStylePainter::setPageFollowsTheme(bool follow) {
  pageFollowsTheme_ = follow;
  applyColourScheme();
}

// WebKitGTK 4.1 offers no colour scheme of its own: the page's prefers-color-scheme follows GTK's
// dark preference, which this changes for the whole program only while a style asks for it.
void LinuxStylePainter::applyColourScheme() {
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return;
  const PageColourScheme scheme = browserLook(palette_, pageFollowsTheme_).scheme;
  if (scheme == PageColourScheme::System) {
    if (systemPrefersDark_ >= 0) g_object_set(settings, "gtk-application-prefer-dark-theme", systemPrefersDark_, nullptr);
    systemPrefersDark_ = -1;
    return;
  }
  if (systemPrefersDark_ < 0) systemPrefersDark_ = settingsPreferDark() ? 1 : 0;
  g_object_set(settings, "gtk-application-prefer-dark-theme", gboolean(scheme == PageColourScheme::Dark), nullptr);
}

LinuxStylePainter& stylePainter() {
  static LinuxStylePainter painter;
  return painter;
}

PaletteStyles& programStyles() {
  static PaletteStyles styles(stylePainter());
  return styles;
}

}  // namespace lumarin
