/*
 * Tokens are cut generations: start() hands out the current count, cut() raises it so older
 * answers fail answered(), and takeCut() reports whether live requests were cut.
 */
#include <TmwReader/Manager/CuttableRequests.h>

#include <TmwCore/Utils/Logger.h>

#include <utility>

quint64 CuttableRequests::start()
{
    ++m_inFlight;
    return m_cuts;
}

bool CuttableRequests::answered(quint64 token)
{
    if (token != m_cuts)
        return false;
    --m_inFlight;
    return true;
}

int CuttableRequests::cut(const QString &reason)
{
    if (m_inFlight > 0)
        m_cut = true;
    m_inFlight = 0;
    ++m_cuts;
    return m_transfers.cancel(reason);
}

bool CuttableRequests::takeCut()
{
    return std::exchange(m_cut, false);
}

void CuttableRequests::cutToAskAgain(const QString &reason)
{
    if (const int ended = cut(reason))
        TMW_LOG_DEBUG(QStringLiteral("%1; %2 transfers ended").arg(reason).arg(ended));
    // Cleared because the caller asks again itself.
    m_cut = false;
}
