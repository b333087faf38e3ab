// How the windows look to the window manager and on screen: the real message
// box (its width, its buttons) and the main window's frame.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <string>
#include <vector>

#include "ui/dialog/message_box.h"
#include "ui/dialog/qt/qt_presenters.h"
#include "window_fixture.h"

namespace vantrel::ui {
namespace {

// What the open box showed, read while it is open; then the first button
// (OK, or Yes) is clicked so that the box ends as a user would end it.
struct SeenBox {
  bool seen = false;
  int width = 0;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  std::vector<QString> buttonTexts;
  std::vector<bool> buttonHasIcon;
};

SeenBox ShowAndLook(const std::string& caption, const std::string& text, MessageButtons buttons,
                    MessageAnswer* answer) {
  SeenBox seen;
  CDialogWindow owner;
  QtDialogOf(owner).resize(200, 100);
  QtDialogOf(owner).show();
  QTimer::singleShot(0, [&seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      return;
    }
    seen.seen = true;
    seen.width = box->width();
    seen.icon = box->icon();
    for (QAbstractButton* button : box->buttons()) {
      seen.buttonTexts.push_back(button->text());
      seen.buttonHasIcon.push_back(!button->icon().isNull());
    }
    box->buttons().front()->click();
  });
  QtMessagePresenter presenter;
  *answer = presenter.Show(owner, caption, text, buttons);
  return seen;
}

// Fusion on a desktop puts icons on dialog buttons (a green arrow on OK): its
// platform theme asks for them. The offscreen platform does not, so the
// test asks for them itself.
class ButtonIconStyle : public QProxyStyle {
 public:
  ButtonIconStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons) {
      return 1;
    }
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

// The application's style for one test, then the one it had.
class ScopedStyle {
 public:
  explicit ScopedStyle(QStyle* style) : previous_(QApplication::style()->name()) {
    QApplication::setStyle(style);
  }
  ~ScopedStyle() { QApplication::setStyle(previous_); }

 private:
  QString previous_;
};

TEST(MessageBoxLook, ButtonsCarryNoIconAndTheBoxNone) {
  ScopedStyle style(new ButtonIconStyle);
  {
    // Under this style a plain message box has an icon on OK.
    QMessageBox plain;
    plain.setStandardButtons(QMessageBox::Ok);
    ASSERT_FALSE(plain.buttons().front()->icon().isNull());
  }
  const MessageButtons kinds[] = {MessageButtons::kOk, MessageButtons::kOkCancel,
                                  MessageButtons::kYesNo};
  for (MessageButtons kind : kinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    MessageAnswer answer = MessageAnswer::kCancel;
    SeenBox seen = ShowAndLook("vantrel", "削除しました。", kind, &answer);
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    ASSERT_EQ(seen.buttonTexts.size(), kind == MessageButtons::kOk ? 1u : 2u);
    for (std::size_t i = 0; i < seen.buttonHasIcon.size(); ++i) {
      EXPECT_FALSE(seen.buttonHasIcon[i]) << seen.buttonTexts[i].toStdString();
    }
  }
}

// A short text must not make the box narrower than its title bar needs: the
// caption in a bold title font, and room for the bar's icon and buttons.
TEST(MessageBoxLook, WideEnoughForItsCaption) {
  for (const std::string caption : {"vantrel", "vantrel-with-a-much-longer-program-name"}) {
    SCOPED_TRACE(caption);
    MessageAnswer answer = MessageAnswer::kCancel;
    SeenBox seen = ShowAndLook(caption, "OK", MessageButtons::kOk, &answer);
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(answer, MessageAnswer::kOk);
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    // Three title-bar buttons and the window icon, each at least a line high.
    EXPECT_GE(seen.width,
              metrics.horizontalAdvance(QString::fromStdString(caption)) + 4 * metrics.height());
  }
}

TEST(MainWindowLook, AsksForNoMinimiseOrMaximiseButton) {
  testing::WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  QWindow* handle = QtDialogOf(fixture.window()).windowHandle();
  ASSERT_NE(handle, nullptr);
  // The flags the platform window hands to the window manager.
  EXPECT_FALSE(handle->flags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(handle->flags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(handle->flags() & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(handle->flags() & Qt::WindowTitleHint);
  EXPECT_EQ(QtDialogOf(fixture.window()).minimumSize(), QtDialogOf(fixture.window()).maximumSize());
}

}  // namespace
}  // namespace vantrel::ui
