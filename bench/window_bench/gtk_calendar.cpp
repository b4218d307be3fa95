// The toolkit beside which the window benchmark measures: a GTK 3 calendar in a window
// of its own, on the day calpick is given (not today, so that a key changes the same
// cells on every day the bench runs), the keyboard on the calendar.

#include <gtk/gtk.h>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "GTK calendar");
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  GtkWidget* calendar = gtk_calendar_new();
  gtk_calendar_select_month(GTK_CALENDAR(calendar), 9, 1994);  // months count from 0
  gtk_calendar_select_day(GTK_CALENDAR(calendar), 1);
  gtk_container_add(GTK_CONTAINER(window), calendar);
  gtk_widget_show_all(window);
  gtk_widget_grab_focus(calendar);
  gtk_main();
  return 0;
}
