// The common dialogs of the Qt backend. Qt's font dialog offers no text colour: ChooseFont
// shows it with a colour button beside it, and pulls a size chosen outside the offered
// range into it.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/CommonDialogs.h"

class CQtCommonDialogs : public ICommonDialogs {
public:
    explicit CQtCommonDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    // The window the dialogs are centred on and kept above; it may be set once it exists.
    void SetParent(QWidget* parent) { m_parent = parent; }

    bool ChooseFont(LOGFONTA& lf, int& pointSizeTenths, COLORREF& colour, int minPoints, int maxPoints) override;
    bool ChooseColor(COLORREF& colour) override;
    bool GetOpenFileName(const std::string& defaultExtension, const std::string& filter,
                         std::string& path) override;
    bool BrowseForFolder(const std::string& title, const std::string& start, std::string& folder) override;

private:
    QPointer<QWidget> m_parent;
};

// "Text (*.txt)|*.txt;*.log|all (*.*)|*.*||" as Qt name filters: "Text (*.txt *.log);;all (*)".
QString QtNameFilter(const QString& filter);
// The path with "." and the suffix added when its file name has none, unless a file of
// that very name exists.
QString WithDefaultSuffix(const QString& path, const QString& suffix);
