// usage: logoff-manager ADDRESS_FILE
// A session manager for one client, enough to log off the way a desktop does. It writes
// the SESSION_MANAGER address to ADDRESS_FILE, answers the client's registration with
// the usual first local save, and on SIGUSR1 asks it to save for a shutdown that allows
// interaction, then tells it to die. It fails when the client asks to interact, cancels
// the shutdown, answers slowly, or does not hang up after being told to die.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Longer than any desktop would wait is no use; desktops give a client seconds.
constexpr auto answerLimit = std::chrono::seconds(5);
constexpr auto startLimit = std::chrono::seconds(60);

// Shared by the SMlib callbacks and the stop conditions in main: the callbacks ignore their
// SmPointer argument, so they reach the one client's state only through the global below.
// savesDone reaches 1 after the local save asked for at registration and 2 after the log-off save.
struct Session {
    SmsConn client = nullptr;
    IceConn connection = nullptr;
    bool registered = false;
    int savesDone = 0;
    bool lastSaveSucceeded = false;
    bool askedToInteract = false;
    bool cancelled = false;
    bool hungUp = false;
};

Session session;

// Exits with status 1 at once, without closing any connection, so the first failed check in main
// ends the run and the later checks never run.
void fail(const std::string &message) {
    std::fprintf(stderr, "logoff-manager: %s\n", message.c_str());
    std::exit(1);
}

// Measured on the steady clock, so a change of wall-clock time cannot skew the reported answer
// times.
long millisecondsSince(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// The previous id is freed unused and every client gets a fresh one, so each registration is
// treated as a client the manager never restarted. The id reply goes out before the save message
// so the client is registered when it is asked to save.
Status registerClient(SmsConn client, SmPointer, char *previousId) {
    std::free(previousId);
    char *id = SmsGenerateClientID(client);
    if (!id)
        fail("cannot make a client id");
    SmsRegisterClientReply(client, id);
    std::free(id);
    session.registered = true;
    // A client that was not restarted by the manager gets a local save at once.
    SmsSaveYourself(client, SmSaveLocal, False, SmInteractStyleNone, False);
    return 1;
}

// The request is granted at once so the client is not left waiting; the flag alone makes main fail
// the run afterwards.
void interactRequest(SmsConn client, SmPointer, int) {
    session.askedToInteract = true;
    SmsInteract(client);
}

void interactDone(SmsConn, SmPointer, Bool cancelShutdown) {
    // ORed, so a later InteractDone without a cancel cannot clear an earlier cancel.
    session.cancelled = session.cancelled || cancelShutdown;
}

// Saves the client asks for itself are ignored; only the manager's own save requests count towards
// savesDone.
void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void phase2Request(SmsConn client, SmPointer) {
    // Phase 2 is granted at once, since there are no other clients whose first phase must finish
    // first.
    SmsSaveYourselfPhase2(client);
}

void saveYourselfDone(SmsConn, SmPointer, Bool success) {
    ++session.savesDone;
    // Only the latest result is kept; main reads it after the log-off save, when savesDone is 2.
    session.lastSaveSucceeded = success;
}

void closeConnection(SmsConn client, SmPointer, int count, char **reasons) {
    SmFreeReasons(count, reasons);
    IceConn connection = SmsGetIceConnection(client);
    SmsCleanUp(client);
    // Closed without shutdown negotiation so the connection goes at once. Clearing the pointers
    // below tells readClient the connection is already closed.
    IceSetShutdownNegotiation(connection, False);
    IceCloseConnection(connection);
    session.client = nullptr;
    session.connection = nullptr;
    session.hungUp = true;
}

// The manager keeps no properties; it only frees what SMlib hands over.
void setProperties(SmsConn, SmPointer, int count, SmProp **properties) {
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
    std::free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char **names) {
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn client, SmPointer) {
    // An empty list, since no property is ever stored.
    SmsReturnProperties(client, 0, nullptr);
}

Status newClient(SmsConn client, SmPointer, unsigned long *mask, SmsCallbacks *callbacks,
                 char **failureReason) {
    // One client only: a second SM connection is refused with a reason while the first is still
    // held.
    if (session.client) {
        *failureReason = strdup("this manager serves one client");
        return 0;
    }
    session.client = client;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = phase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    return 1;
}

// A test's manager lets any client of its local socket in, without the cookie a real
// manager hands out through ~/.ICEauthority.
Bool acceptAnyHost(char *) {
    return True;
}

class Manager {
public:
    // Must run before the client starts, since the client finds the manager through the address
    // file written here.
    explicit Manager(const char *addressFile) {
        char error[256] = {};
        if (!SmsInitialize("Brackenfold tests", "1.0", newClient, nullptr, acceptAnyHost,
                           sizeof error, error))
            fail(std::string("cannot start the session protocol: ") + error);
        if (!IceListenForConnections(&count, &all, sizeof error, error))
            fail(std::string("cannot listen: ") + error);
        std::string address;
        for (int i = 0; i < count; ++i) {
            char *id = IceGetListenConnectionString(all[i]);
            // Only the local transport is kept; any other listen objects stay unwatched and are
            // freed in the destructor.
            const bool local = std::strncmp(id, "local/", 6) == 0;
            if (local) {
                IceSetHostBasedAuthProc(all[i], acceptAnyHost);
                listeners.push_back(all[i]);
                // Appended piece by piece: GCC 12 at -O3 takes a temporary string built from
                // a literal for an overlapping copy (-Wrestrict) that cannot happen.
                if (!address.empty())
                    address += ',';
                address += id;
            }
            std::free(id);
        }
        if (listeners.empty())
            fail("no local transport to listen on");
        // One line holding the comma-separated network ids, the form SESSION_MANAGER takes.
        FILE *file = std::fopen(addressFile, "w");
        if (!file)
            fail(std::string("cannot write ") + addressFile);
        std::fprintf(file, "%s\n", address.c_str());
        std::fclose(file);

        sigset_t go;
        sigemptyset(&go);
        sigaddset(&go, SIGUSR1);
        // SIGUSR1 is blocked before the signalfd is made, so the signal is queued for the
        // descriptor instead of ending the process by its default action.
        sigprocmask(SIG_BLOCK, &go, nullptr);
        goSignal = signalfd(-1, &go, SFD_CLOEXEC);
    }

    // Serves the client until `done` holds or `limit` passes; true when `done` held.
    Manager(const Manager &) = delete;
    Manager &operator=(const Manager &) = delete;
    ~Manager() {
        IceFreeListenObjs(count, all);
        close(goSignal);
    }

    // The poll list is rebuilt each round because the client connection comes and goes: listeners
    // first, then the client connection if there is one, then the signal descriptor last. With one
    // local listener and a client that gives {listener, client, signal}, indices 0 to 2. done is
    // checked before each wait, and the timeout is the milliseconds left before the deadline.
    template<class Done> bool serveUntil(Done done, Clock::duration limit) {
        const auto deadline = Clock::now() + limit;
        while (!done()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            std::vector<pollfd> watched;
            for (IceListenObj listener : listeners)
                watched.push_back({IceGetListenConnectionNumber(listener), POLLIN, 0});
            if (session.connection)
                watched.push_back({IceConnectionNumber(session.connection), POLLIN, 0});
            watched.push_back({goSignal, POLLIN, 0});
            // A failed poll, such as one interrupted by a signal, just goes round again with the
            // remaining time recomputed.
            if (poll(watched.data(), watched.size(), static_cast<int>(left.count())) < 0)
                continue;
            for (std::size_t i = 0; i < listeners.size(); ++i) {
                if (watched[i].revents & POLLIN)
                    accept(listeners[i]);
            }
            // POLLHUP is read too, so a client that vanished is found closed by
            // IceProcessMessages.
            if (session.connection && (watched[listeners.size()].revents & (POLLIN | POLLHUP)))
                readClient();
            if (watched.back().revents & POLLIN) {
                signalfd_siginfo info;
                // Reading consumes the queued signal so that it no longer wakes poll.
                if (read(goSignal, &info, sizeof info) == sizeof info)
                    goReceived = true;
            }
        }
        return true;
    }

    // Stays true once set; main reads it as the log-off request.
    bool goReceived = false;

private:
    void accept(IceListenObj listener) {
        IceAcceptStatus status;
        // A failed accept is ignored and the loop keeps listening.
        IceConn connection = IceAcceptConnection(listener, &status);
        if (!connection || status != IceAcceptSuccess)
            return;
        if (session.connection) {
            IceCloseConnection(connection);
            return;
        }
        session.connection = connection;
        // The ICE handshake is run here, one message at a time, until the connection is no longer
        // pending; only an accepted connection is kept.
        while (IceConnectionStatus(connection) == IceConnectPending) {
            if (IceProcessMessages(connection, nullptr, nullptr) ==
                IceProcessMessagesConnectionClosed)
                break;
        }
        if (IceConnectionStatus(connection) != IceConnectAccepted)
            dropConnection();
    }

    void readClient() {
        const IceProcessMessagesStatus status =
            IceProcessMessages(session.connection, nullptr, nullptr);
        // A client that said goodbye was closed by the callback already.
        if (status == IceProcessMessagesConnectionClosed && session.connection) {
            session.hungUp = true;
            dropConnection();
        }
    }

    // The SM side is cleaned up only when newClient took the client; a connection refused during
    // the handshake has only its ICE side.
    void dropConnection() {
        if (session.client) {
            SmsCleanUp(session.client);
            session.client = nullptr;
        }
        IceSetShutdownNegotiation(session.connection, False);
        IceCloseConnection(session.connection);
        session.connection = nullptr;
    }

    // From IceListenForConnections; count and all cover every transport and are freed together,
    // while listeners holds just the local ones that are polled.
    int count = 0;
    IceListenObj *all = nullptr;
    std::vector<IceListenObj> listeners;
    int goSignal = -1;
};

} // namespace

int main(int argc, char *argv[]) {
    // A usage error exits with 2, apart from the status 1 that fail gives.
    if (argc != 2) {
        std::fprintf(stderr, "usage: logoff-manager ADDRESS_FILE\n");
        return 2;
    }
    Manager manager(argv[1]);

    // Exactly one finished save here is the local one registerClient asked for.
    if (!manager.serveUntil([] { return session.registered && session.savesDone == 1; },
                            startLimit))
        fail("the client did not register and save within a minute");
    std::printf("logoff-manager: client registered and answered the first save\n");
    std::fflush(stdout);

    // A hang-up also ends this wait, so an early disconnect is reported as such rather than as a
    // timeout.
    if (!manager.serveUntil([&] { return manager.goReceived || session.hungUp; }, startLimit))
        fail("no log-off was asked for within a minute");
    if (session.hungUp)
        fail("the client hung up before the log-off");

    const auto asked = Clock::now();
    // Save both local and global state, for a shutdown, letting the client interact in any style,
    // not fast.
    SmsSaveYourself(session.client, SmSaveBoth, True, SmInteractStyleAny, False);
    if (!manager.serveUntil([] { return session.savesDone == 2 || session.hungUp; }, answerLimit))
        fail("the client did not answer the log-off within 5 s");
    // Taken before the checks below, so it times only the answer.
    const long answeredAfter = millisecondsSince(asked);
    if (session.hungUp)
        fail("the client hung up instead of answering the log-off");
    // Checked even though the save finished, since interactRequest grants every request.
    if (session.askedToInteract)
        fail("the client asked to interact with the user during the log-off");
    if (session.cancelled)
        fail("the client cancelled the log-off");
    if (!session.lastSaveSucceeded)
        fail("the client reported that its save failed");
    std::printf("logoff-manager: log-off answered after %ld ms, no interaction, not cancelled\n",
                answeredAfter);

    const auto died = Clock::now();
    // The wait below ends once closeConnection or readClient marks the client as hung up.
    SmsDie(session.client);
    if (!manager.serveUntil([] { return session.hungUp; }, answerLimit))
        fail("the client did not hang up within 5 s of being told to die");
    std::printf("logoff-manager: client hung up %ld ms after being told to die\n",
                millisecondsSince(died));
    return 0;
}
