/*
 * Keeps a radio-like selection over a list of weakly held buttons. Each member's clicked signal
 * goes to buttonClicked(), which moves the checked state through buttonStateChanged() and then
 * tells the delegate. addButtons() queues the initial selection on the main queue, so it runs
 * after the caller has finished setting up.
 */
#include <TmwCore/QxViews/QxButtonGroup.h>
#include <TmwCore/Utils/Dispatch/Async.h>

#include <QAbstractButton>

QxButtonGroup::QxButtonGroup(QObject *parent)
    : QObject(parent)
{ }

QxButtonGroup::~QxButtonGroup() = default;

QList<QAbstractButton *> QxButtonGroup::buttons() const
{
    QList<QAbstractButton *> result;
    result.reserve(m_buttons.size());
    for (const auto &button : m_buttons)
        result.append(button.data());
    return result;
}

void QxButtonGroup::addButton(QAbstractButton *button)
{
    if (!button)
        return;
    button->setCheckable(true);
    // The lambda holds the raw pointer, and buttonClicked() looks it up in the list, so a click
    // that arrives after clear() finds no index and is ignored.
    connect(button, &QAbstractButton::clicked, this, [this, button] { buttonClicked(button); });
    m_buttons.append(button);
}

void QxButtonGroup::addButtons(const QList<QAbstractButton *> &buttons)
{
    for (QAbstractButton *button : buttons)
        addButton(button);
    // An initial index outside the list, such as -1, or 3 with three members, queues nothing.
    if (m_initButtonIndex < 0 || m_initButtonIndex >= m_buttons.size())
        return;
    // The QPointer capture covers a group destroyed before the queued call runs.
    Async::main([group = QPointer<QxButtonGroup>(this)] {
        // The list or the index may have changed since: an index that has left it selects nothing.
        if (!group || group->m_initButtonIndex < 0
            || group->m_initButtonIndex >= group->m_buttons.size())
            return;
        if (QAbstractButton *button = group->m_buttons.at(group->m_initButtonIndex))
            group->buttonClicked(button);
    });
}

void QxButtonGroup::clear()
{
    m_buttons.clear();
}

void QxButtonGroup::buttonClicked(QAbstractButton *button)
{
    const qint64 index = m_buttons.indexOf(button);
    if (!button || index < 0)
        return;
    // When the selected member is clicked again it is only re-checked, and the delegate is not
    // told a second time.
    if (index == m_buttonClickedIndex) {
        // Qt toggled the checkable button off on this click; the selection stays on.
        buttonStateChanged(index, true);
        return;
    }
    // The previous member is unchecked first; when nothing is selected yet (-1),
    // buttonStateChanged() ignores the index.
    buttonStateChanged(m_buttonClickedIndex, false);
    m_buttonClickedIndex = index;
    buttonStateChanged(m_buttonClickedIndex, true);
    if (const auto delegate = m_delegate.lock())
        delegate->buttonGroupClicked(index, button);
}

void QxButtonGroup::buttonStateChanged(qint64 index, bool clicked)
{
    if (index < 0 || index >= m_buttons.size() || !m_buttons.at(index))
        return;
    m_buttons.at(index)->setChecked(clicked);
}
