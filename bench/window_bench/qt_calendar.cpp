// The other toolkit beside which the window benchmark measures: a Qt 6 calendar as a
// window of its own, on the day calpick is given, the keyboard on the calendar. Without
// week numbers, as the GTK calendar shows it, it takes about that calendar's size.

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCalendarWidget calendar;
  calendar.setWindowTitle("Qt calendar");
  calendar.setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  calendar.setSelectedDate(QDate(1994, 10, 1));
  calendar.show();
  calendar.setFocus();
  return QApplication::exec();
}
