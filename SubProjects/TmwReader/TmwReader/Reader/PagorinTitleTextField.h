#pragma once

#include <TmwCore/Platform/WeakDelegate.h>
#include <TmwReader/Reader/PagorinTitleTextFieldDelegate.h>

#include <QLabel>

// The title text of the reader's title bar (plain text): reports the pointer entering and
// leaving it to its titleDelegate, whichever window is active. The delegate is held
// weakly: it owns this field through its view.
class PagorinTitleTextField : public QLabel
{
    Q_OBJECT

public:
    explicit PagorinTitleTextField(QWidget *parent = nullptr);
    ~PagorinTitleTextField() override;

    PagorinTitleTextFieldDelegate *titleDelegate() const { return m_titleDelegate.get(); }
    template<typename D> void setTitleDelegate(D *delegate) { m_titleDelegate.set(delegate); }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    WeakDelegate<PagorinTitleTextFieldDelegate> m_titleDelegate;
};
