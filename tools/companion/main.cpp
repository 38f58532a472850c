// A stand-in for the companion tools (the remote terminal "Lattice", the network disk
// "Stowage" and the tools whose windows are titled "Glimmer" and "Vantage"). It shows a
// window with its title and records, one line each, how it was started and every message
// it receives, in the file named by KESTREL2_COMPANION_LOG (if set) and in its window,
// and its process id ("pid TITLE N") so that whoever started it can end it.
//   kestrel2-companion [--title TITLE] [ARGUMENTS...]
// Without --title the title comes from the program's file name: Lattice, Stowage.exe
// (title "Stowage"), Glimmer, Vantage.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

constexpr const char* kMessageAtom = "_KESTREL2_MESSAGE";

void Record(QLabel& label, const QString& line) {
    label.setText(label.text() + line + "\n");
    if (const char* path = std::getenv("KESTREL2_COMPANION_LOG")) {
        if (FILE* log = std::fopen(path, "a")) {
            std::fprintf(log, "%s\n", line.toUtf8().constData());
            std::fclose(log);
        }
    }
}

// Client messages of the message type carry a window message: number, wParam, lParam.
class MessageFilter : public QAbstractNativeEventFilter {
public:
    MessageFilter(QLabel& label, const QString& title) : m_label(label), m_title(title) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (xcb_connection_t* c = x11 ? x11->connection() : nullptr) {
            auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(qstrlen(kMessageAtom)), kMessageAtom);
            if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr)) {
                m_atom = reply->atom;
                free(reply);
            }
        }
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || m_atom == 0) return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
        auto* client = reinterpret_cast<xcb_client_message_event_t*>(event);
        if (client->type != m_atom) return false;
        Record(m_label, QString("message %1 %2 %3 %4")
                            .arg(m_title)
                            .arg(client->data.data32[0])
                            .arg(client->data.data32[1])
                            .arg(client->data.data32[2]));
        return true;
    }

private:
    QLabel& m_label;
    QString m_title;
    xcb_atom_t m_atom = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QStringList args = application.arguments().mid(1);
    QString title = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    if (title.endsWith(".exe", Qt::CaseInsensitive)) title.chop(4);
    if (args.size() >= 2 && args[0] == "--title") {
        title = args[1];
        args = args.mid(2);
    }
    QWidget window;
    window.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(&window);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    window.resize(360, 160);
    // Each argument in brackets, so that blanks inside one argument are visible.
    QString started = "start " + title + " " + QString::number(args.size());
    for (const QString& a : args) started += " [" + a + "]";
    Record(*label, started);
    Record(*label, "pid " + title + " " + QString::number(QCoreApplication::applicationPid()));
    MessageFilter filter(*label, title);
    application.installNativeEventFilter(&filter);
    window.show();
    return application.exec();
}
