#pragma once

#include <Tomewick/AppInfo.h>

#include <QRectF>
#include <QWidget>

class QLabel;
class QPushButton;
class QxImageView;
class QxTrafficButtonsView;
class QxWindowMoveableView;
class ScrollingTextView;

// The About window: a small white window of fixed size with the icon, name and version,
// the slowly scrolling disclaimer, two buttons that open the book service's website, the
// copyright and the contact line. Made once and kept: closing only hides it and stops
// the scrolling, which resumes where it stood when the window is shown again.
class AboutWindow final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 580;
    static constexpr int kHeight = 280;

    // Frames of the subviews in the window's top-left coordinates.
    struct Layout
    {
        QRectF icon;
        QRectF title;
        QRectF version;
        QRectF scrollText;
        QRectF acknowledgments;
        QRectF licenseAgreement;
        QRectF copyright;
        QRectF contact;
    };
    static Layout layout();

    explicit AboutWindow(const AppInfo &info = AppInfo::bundle());
    ~AboutWindow() override;

    QxImageView *iconImage() const { return m_iconImage; }
    QLabel *titleTextField() const { return m_titleTextField; }
    QLabel *versionTextField() const { return m_versionTextField; }
    QLabel *copyRightTextField() const { return m_copyRightTextField; }
    ScrollingTextView *scrollTextView() const { return m_scrollTextView; }
    QPushButton *acknowledgmentsButton() const { return m_acknowledgmentsButton; }
    QPushButton *licenseAgreementButton() const { return m_licenseAgreementButton; }
    // The contact line, null when no e-mail is configured.
    QLabel *contactTextField() const { return m_contactTextField; }
    // The window's close button (minimise and zoom are shown disabled).
    QxTrafficButtonsView *trafficButtons() const { return m_trafficButtons; }

    // Shows the window in front (a minimised one comes back) and gives it the focus; the
    // text starts scrolling when the window was hidden (a text paused by a click on a
    // visible window stays paused).
    void makeKeyAndOrderFront();
    // The same without taking the focus.
    void orderFront();
    // Centres the window on its screen's available area.
    void center();

    void showAcknowledgments();
    void showLicenseAgreement();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void initWindow();
    void openWebsite() const;

    AppInfo m_info;
    QxImageView *m_iconImage = nullptr;
    QLabel *m_titleTextField = nullptr;
    QLabel *m_versionTextField = nullptr;
    QLabel *m_copyRightTextField = nullptr;
    ScrollingTextView *m_scrollTextView = nullptr;
    QPushButton *m_acknowledgmentsButton = nullptr;
    QPushButton *m_licenseAgreementButton = nullptr;
    QLabel *m_contactTextField = nullptr;
    QxTrafficButtonsView *m_trafficButtons = nullptr;
    QxWindowMoveableView *m_background = nullptr;
};
