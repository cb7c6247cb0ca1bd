#pragma once

#include <TmwCore/Utils/WebFetch.h>

#include <QString>
#include <QtGlobal>

// The requests of one kind that a book's transfers may cut (a book's sources, the smart
// mode's source list): their web transfers in one group, how many are under way, and
// whether a cut ended one, so that its answer is dropped and the request asked again.
// GUI thread only.
class CuttableRequests final
{
public:
    // Marks a request as under way and answers its token, for answered(); its transfers
    // start while a scope of transfers() is open.
    [[nodiscard]] quint64 start();
    WebFetch::TransferGroup &transfers() { return m_transfers; }

    // In the answer: true when it counts, false when a cut came first (its answer is none).
    [[nodiscard]] bool answered(quint64 token);
    // Whether a request started is still to answer (and no cut ended it): its answer counts,
    // so an unforced load waits for it rather than asking again.
    bool underWay() const { return m_inFlight > 0; }

    // Ends the transfers under way, for the given reason; their answers are dropped.
    // Answers how many transfers it ended.
    int cut(const QString &reason);

    // Whether a cut ended a request since the last call; the caller asks it again.
    [[nodiscard]] bool takeCut();

    // For a reload that asks again at once: ends the requests under way (one that trickles
    // or stalls would hold the reload until its deadline), with one debug line when any
    // ended, and leaves nothing for takeCut().
    void cutToAskAgain(const QString &reason);

private:
    WebFetch::TransferGroup m_transfers;
    int m_inFlight = 0;
    quint64 m_cuts = 0; // the token of requests started since the last cut
    bool m_cut = false;
};
