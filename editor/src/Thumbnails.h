// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QThreadPool>

namespace marquelle::editor {

// Small pictures of the slides for the list, made from the picture files on worker threads and
// kept once made: asking never waits. A picture not made yet, or one that cannot be read, shows
// as a placeholder; `ready` says when the picture of a file has been made.
class Thumbnails final : public QObject {
    Q_OBJECT

  public:
    static constexpr QSize size{48, 36};

    Thumbnails();
    ~Thumbnails() override;

    // The picture of `file` when made; else the placeholder (`missing` when the file could not
    // be read), and the picture is made.
    QIcon icon(const QString& file);
    [[nodiscard]] const QIcon& placeholder() const { return mPlaceholder; }
    [[nodiscard]] const QIcon& missing() const { return mMissing; }

  signals:
    void ready(const QString& file);

  private:
    void store(const QString& file, const QImage& image);

    QIcon mPlaceholder;
    QIcon mMissing;
    QHash<QString, QIcon> mMade;
    QSet<QString> mAsked;
    QThreadPool mWorkers;
};

} // namespace marquelle::editor
