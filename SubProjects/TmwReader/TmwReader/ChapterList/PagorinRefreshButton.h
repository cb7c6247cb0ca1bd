#pragma once

#include <TmwCore/Platform/Spinner.h>
#include <TmwCore/QxViews/QxChain.h>
#include <TmwCore/QxViews/QxInitView.h>

#include <QPointer>
#include <QToolButton>

// A 20x20 control that starts a reload: the image button "transfer-retry-selected", or,
// while its owner loads, a spinner in its place. The last of startLoading() and
// stopLoading() decides the look.
class PagorinRefreshButton : public QxInitView
{
    Q_OBJECT

public:
    static constexpr QSizeF Size {20, 20};

    explicit PagorinRefreshButton(QWidget *parent = nullptr);
    ~PagorinRefreshButton() override;

    QToolButton *refreshButton() const { return m_refreshButton; }
    Spinner *progressIndicator() const { return m_progressIndicator; }

    // Gives the inner button its action; answers this control.
    template<typename T> PagorinRefreshButton *action(T *target, void (T::*method)())
    {
        if (m_refreshButton)
            Qx::action(m_refreshButton.data(), target, method);
        return this;
    }

    void startLoading();
    void stopLoading();

protected:
    void initView() override;

private:
    QPointer<Spinner> m_progressIndicator;
    QPointer<QToolButton> m_refreshButton;
};
