#pragma once

#include <TmwApi/Models/APIBook.h>
#include <TmwApi/Models/APIPagorinAuthor.h>
#include <TmwApi/Models/JSONObject.h>
#include <TmwCore/Models/BookPost.h>
#include <TmwCore/Models/BookPostDetailWrapper.h>
#include <TmwCore/Models/BookPostWrapper.h>

#include <QList>
#include <QString>

#include <memory>

// A community post, parsed in two independent stages: "_id" fills the list
// fields (with the author re-parsed in place and the book taken from the book
// factory), "content" fills the detail fields and the vote options. A stage
// whose key is absent leaves its fields alone. The vote options are the whole
// set the reply gives, so a second detail parse replaces them (one without any
// keeps them). Assigning either comment list marks it loaded, also with an
// empty list.
class APIBookPost final :
    public JSONObject,
    public BookPost,
    public std::enable_shared_from_this<APIBookPost>
{
public:
    APIBookPost();

    static std::shared_ptr<APIBookPost> create();
    static std::shared_ptr<APIBookPost> create(const JSON &json);

    QString id() const override { return m_id; }
    void setId(const QString &id) { m_id = id; }
    QString title() const override { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString type() const override { return m_type; }
    void setType(const QString &type) { m_type = type; }
    qint64 likeCount() const override { return m_likeCount; }
    void setLikeCount(qint64 likeCount) { m_likeCount = likeCount; }
    QString block() const override { return m_block; }
    void setBlock(const QString &block) { m_block = block; }
    QString state() const override { return m_state; }
    void setState(const QString &state) { m_state = state; }
    QString updated() const override { return m_updated; }
    void setUpdated(const QString &updated) { m_updated = updated; }
    QString created() const override { return m_created; }
    void setCreated(const QString &created) { m_created = created; }
    qint64 commentCount() const override { return m_commentCount; }
    void setCommentCount(qint64 commentCount) { m_commentCount = commentCount; }
    qint64 voteCount() const override { return m_voteCount; }
    void setVoteCount(qint64 voteCount) { m_voteCount = voteCount; }
    PagorinAuthorPtr author() const override { return m_author; }
    BookPtr book() const override { return m_book; }
    void setBook(const BookPtr &book) { m_book = book; }
    bool detailLoaded() const override { return m_detailLoaded; }
    void setDetailLoaded(bool detailLoaded) { m_detailLoaded = detailLoaded; }
    QString content() const override { return m_content; }
    void setContent(const QString &content) { m_content = content; }
    bool isStick() const override { return m_isStick; }
    void setIsStick(bool isStick) { m_isStick = isStick; }
    QString shareLink() const override { return m_shareLink; }
    void setShareLink(const QString &shareLink) { m_shareLink = shareLink; }
    QList<BookPostVotePtr> votes() const override { return m_votes; }
    void setVotes(const QList<BookPostVotePtr> &votes) { m_votes = votes; }
    bool isVote() const override;
    bool isNormal() const override;
    bool bestCommentsLoaded() const override { return m_bestCommentsLoaded; }
    QList<BookPostCommentPtr> bestComments() const override { return m_bestComments; }
    // Replaces the list and marks it loaded.
    void setBestComments(const QList<BookPostCommentPtr> &comments);
    bool commentsLoaded() const override { return m_commentsLoaded; }
    QList<BookPostCommentPtr> comments() const override { return m_comments; }
    // Replaces the list and marks it loaded.
    void setComments(const QList<BookPostCommentPtr> &comments);
    std::shared_ptr<BookPostWrapper> wrapper() const override;
    std::shared_ptr<BookPostDetailWrapper> detailWrapper() const override;

protected:
    void fromJSONObject(bool force) override;

private:
    void parseList(const JSON &json);
    void parseDetail(const JSON &json);
    std::weak_ptr<BookPost> self() const;

    QString m_id;
    QString m_title;
    QString m_type;
    qint64 m_likeCount = 0;
    QString m_block;
    QString m_state;
    QString m_updated;
    QString m_created;
    qint64 m_commentCount = 0;
    qint64 m_voteCount = 0;
    APIPagorinAuthorPtr m_author;
    BookPtr m_book;
    bool m_detailLoaded = false;
    QString m_content;
    bool m_isStick = false;
    QString m_shareLink;
    QList<BookPostVotePtr> m_votes;
    bool m_bestCommentsLoaded = false;
    QList<BookPostCommentPtr> m_bestComments;
    bool m_commentsLoaded = false;
    QList<BookPostCommentPtr> m_comments;
    mutable std::shared_ptr<BookPostWrapper> m_wrapper;
    mutable std::shared_ptr<BookPostDetailWrapper> m_detailWrapper;
};

using APIBookPostPtr = std::shared_ptr<APIBookPost>;
