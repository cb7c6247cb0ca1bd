#pragma once

#include <TmwCore/Platform/WeakDelegate.h>

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class QAbstractButton;

class QxButtonGroupDelegate
{
public:
    virtual ~QxButtonGroupDelegate() = default;
    virtual void buttonGroupClicked(qint64 index, QAbstractButton *button) = 0;
};

// Makes a set of buttons behave like radio buttons: a click on a member other than the
// selected one turns the previous one off and the clicked one on, and the delegate is told.
// After addButtons() the member at initButtonIndex() is selected on a later turn of the
// main queue, as if clicked. The group neither places nor owns the buttons (their parents
// do); members are made checkable, and a click on the selected member keeps it on.
class QxButtonGroup : public QObject
{
    Q_OBJECT

public:
    explicit QxButtonGroup(QObject *parent = nullptr);
    ~QxButtonGroup() override;

    QxButtonGroupDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(const WeakDelegate<QxButtonGroupDelegate> &delegate) { m_delegate = delegate; }

    // Members in order; a deleted button leaves a null entry in place, so indices hold.
    QList<QAbstractButton *> buttons() const;
    qint64 initButtonIndex() const { return m_initButtonIndex; }
    void setInitButtonIndex(qint64 index) { m_initButtonIndex = index; }
    // -1 while nothing has been selected.
    qint64 buttonClickedIndex() const { return m_buttonClickedIndex; }
    void setButtonClickedIndex(qint64 index) { m_buttonClickedIndex = index; }

    virtual void addButtons(const QList<QAbstractButton *> &buttons);
    virtual void addButton(QAbstractButton *button);
    // Empties the list only: the selected index, the initial index and the buttons' states stay.
    virtual void clear();
    // Selects `button` as a click does; buttons outside the list are ignored.
    virtual void buttonClicked(QAbstractButton *button);
    // Turns the member at `index` on or off; indices outside the list are ignored.
    virtual void buttonStateChanged(qint64 index, bool clicked);

private:
    WeakDelegate<QxButtonGroupDelegate> m_delegate;
    QList<QPointer<QAbstractButton>> m_buttons;
    qint64 m_initButtonIndex = 0;
    qint64 m_buttonClickedIndex = -1;
};
