// twofold-platform: the local stand-in of the Zenko platform. The commands are thin wrappers of the library.
#include "admin.h"
#include "platform_server.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <CLI/CLI.hpp>

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

namespace {

using namespace twofold_server;

// Splits at the last colon, so an IPv6 host keeps its own colons: "[::1]:8787" splits at index 5
// into "[::1]" and "8787", and the brackets then come off to give "::1". An empty host or an empty
// port is refused. The host is already written when the port turns out bad, so the outputs mean
// something only after a true return.
bool ParseListen(const std::string& text, std::string& host, int& port) {
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
    host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    try {
        // std::stoi stops at the first character that is not a digit, so `used` is compared with
        // the length of the port text: "80x" gives used 2 against 3 and is refused. Text without a
        // leading number, or a number too large for int, throws and ends in the catch.
        std::size_t used = 0;
        port = std::stoi(text.substr(colon + 1), &used);
        return used == text.size() - colon - 1 && port >= 0 && port <= 65535;
    } catch (...) {
        return false;
    }
}

// Returns the exit code of the serve command. Exceptions from opening the data folder, loading TLS
// files or binding pass through to the catch blocks in main.
int Serve(ServerOptions options) {
    // SIGINT and SIGTERM are taken by a waiting thread that stops the server; the handlers never run mid-request.
    sigset_t stop_signals;
    // The mask must be in place before any thread starts, because new threads inherit it. A thread
    // with SIGINT or SIGTERM unblocked could take the signal with its default action and end the
    // process without Stop, and sigwait needs the signals blocked too.
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    PlatformServer server(std::move(options));
    // Binding comes before the address is printed: with port 0 the real port is known only now,
    // and Url() needs it.
    server.Bind();
    std::thread waiter([&server, stop_signals] {
        int signal_number = 0;
        sigwait(&stop_signals, &signal_number);
        if (signal_number != 0) spdlog::info("stopping on signal {}", signal_number);
        // A signal that arrives between Bind and Run is not lost, since Run returns at once when
        // Stop came first.
        server.Stop();
    });
    waiter.detach();                                            // lives until a signal or the process ends
    std::cout << "listening on " << server.Url() << std::endl;  // std::endl flushes: scripts wait for this line
    spdlog::info("data folder {}; game twofold defaults to version {}", server.Dir().root.string(), AppVersion());
    bool ok = server.Run();
    return ok ? 0 : 1;
}

}  // namespace

// Exit codes: 0 on success, 1 when a command fails, 2 for a malformed --listen, and the parser's
// own code when the arguments do not parse.
int main(int argc, char** argv) {
    // The log goes to stderr so that stdout carries just the results, such as a token or the
    // listening line, and scripts can read it.
    auto logger = spdlog::stderr_color_mt("twofold-platform");
    spdlog::set_default_logger(logger);

    CLI::App app{"twofold-platform: local stand-in of the Zenko platform for Twofold"};
    // Exactly one subcommand per run. This is why the commands can bind their options to the same
    // variables below without overwriting each other.
    app.require_subcommand(1);

    std::string data_dir;
    TokenLifetimes lifetimes;
    auto add_common = [&](CLI::App* cmd) {
        cmd->add_option("--data-dir", data_dir, "data folder (created on first use)")->required();
    };
    // Both limits run from one second to ten years of 365 days, 315360000 seconds. The variables
    // already hold their defaults here, which capture_default_str copies into the help text.
    auto add_lifetime = [&](CLI::App* cmd) {
        cmd->add_option("--token-lifetime", lifetimes.access_seconds, "access token lifetime in seconds")
            ->check(CLI::Range(std::int64_t{1}, std::int64_t{10LL * 365 * 24 * 3600}))
            ->capture_default_str();
        cmd->add_option("--refresh-lifetime", lifetimes.refresh_seconds, "refresh token lifetime in seconds")
            ->check(CLI::Range(std::int64_t{1}, std::int64_t{10LL * 365 * 24 * 3600}))
            ->capture_default_str();
    };

    ServerOptions options;
    std::string listen = "127.0.0.1:8787";
    std::string cert, key, fault_action = "none";
    std::int64_t clock_offset = 0;
    auto* serve = app.add_subcommand("serve", "serve the platform API");
    add_common(serve);
    add_lifetime(serve);
    serve->add_option("--listen", listen, "HOST:PORT to listen on; port 0 picks a free port")->capture_default_str();
    auto* cert_option = serve->add_option("--cert", cert, "certificate file (PEM) for HTTPS");
    auto* key_option = serve->add_option("--key", key, "private key file (PEM) for HTTPS");
    // Each option requires the other, so giving a certificate without a key, or a key without a
    // certificate, fails while parsing, before the data folder is touched.
    cert_option->needs(key_option);
    key_option->needs(cert_option);
    serve->add_flag("--dev", options.dev, "enable /dev/clock and /dev/faults for loopback callers");
    serve->add_option("--clock-offset", clock_offset, "server clock offset in seconds, set at start")->capture_default_str();
    serve->add_option("--max-body", options.http.max_body_bytes, "largest request body in bytes")->capture_default_str();
    serve->add_option("--max-header-bytes", options.http.max_header_bytes, "largest request line plus header lines in bytes")
        ->check(CLI::Range(std::size_t{1024}, std::size_t{1024 * 1024}))
        ->capture_default_str();
    serve->add_option("--max-header-lines", options.http.max_header_lines, "most header lines in one request")
        ->check(CLI::Range(std::size_t{8}, std::size_t{10000}))
        ->capture_default_str();
    serve->add_option("--max-connections", options.http.max_connections, "most connections open at once")
        ->check(CLI::Range(std::size_t{1}, std::size_t{100000}))
        ->capture_default_str();
    serve->add_option("--threads", options.http.threads, "threads serving the connections")
        ->check(CLI::Range(1, 64))
        ->capture_default_str();
    serve
        ->add_option("--daily-credit-cap", options.daily_credit_cap,
                     "coins PUT /game/update may credit one player per server-clock day")
        ->check(CLI::Range(std::int64_t{0}, std::int64_t{2147483647}))
        ->capture_default_str();
    serve
        ->add_option("--signature-window", options.signature_window_seconds,
                     "seconds a join timestamp may differ from the server clock")
        ->capture_default_str();
    serve->add_option("--delay-ms", options.faults.delay_ms, "fault: delay every answer by this many ms")
        ->check(CLI::Range(0, 60000));
    // Both spellings of the not-json action pass this check; the text becomes a FaultAction after
    // parsing.
    serve->add_option("--fault", fault_action, "fault: none, error, cut or not-json")
        ->check(CLI::IsMember({"none", "error", "cut", "not-json", "not_json"}));
    serve->add_option("--fault-path", options.faults.path_prefix, "fault: only paths starting with this");
    serve->add_option("--fault-count", options.faults.count, "fault: only the next N matching requests (0 = all)")
        ->check(CLI::Range(0, 1000000));

    std::string name, slug, version, on_off;
    std::int64_t coins = 0;
    auto* add_player = app.add_subcommand("add-player", "create a player and print an access token");
    add_player->add_option("NAME", name, "player name")->required();
    add_player->add_option("--coins", coins, "platform coin balance")->required();
    add_common(add_player);
    add_lifetime(add_player);

    auto* deep_link = app.add_subcommand("deep-link", "print a deep link with a fresh access token");
    deep_link->add_option("NAME", name, "player name")->required();
    add_common(deep_link);
    add_lifetime(deep_link);

    auto* set_version = app.add_subcommand("set-version", "set the game version the platform requires");
    set_version->add_option("SLUG", slug, "game slug")->required();
    set_version->add_option("VERSION", version, "version text")->required();
    add_common(set_version);

    auto* maintenance = app.add_subcommand("maintenance", "switch the maintenance flag");
    maintenance->add_option("STATE", on_off, "on or off")->required()->check(CLI::IsMember({"on", "off"}));
    add_common(maintenance);

    // Returns from main when parsing fails or help was asked for, so the code below sees options
    // that passed their checks.
    CLI11_PARSE(app, argc, argv);

    try {
        // Options bound to plain local variables are copied into `options` here; those bound
        // straight to its members were already written by the parser.
        if (serve->parsed()) {
            options.data_dir = data_dir;
            if (!ParseListen(listen, options.host, options.port)) {
                spdlog::error("--listen must be HOST:PORT, for example 127.0.0.1:0");
                return 2;
            }
            options.cert_file = cert;
            options.key_file = key;
            options.lifetimes = lifetimes;
            options.clock_offset = clock_offset;
            // The parser has limited the text to the listed words, so the fallback to None is just
            // a default for the empty optional.
            options.faults.action = ParseFaultAction(fault_action).value_or(FaultAction::None);
            return Serve(std::move(options));
        }
        // One subcommand is certain to have been parsed, so exactly one of these branches runs.
        // Each prints its result after the library call returned, so a failure leaves stdout empty
        // and goes to the log instead.
        if (add_player->parsed()) {
            std::cout << AddPlayer(data_dir, name, coins, lifetimes) << std::endl;
        } else if (deep_link->parsed()) {
            std::cout << DeepLink(data_dir, name, lifetimes) << std::endl;
        } else if (set_version->parsed()) {
            SetVersion(data_dir, slug, version);
            std::cout << slug << " requires version " << version << std::endl;
        } else if (maintenance->parsed()) {
            // The parser admits "on" and "off" alone, so anything that is not "on" here means off.
            SetMaintenance(data_dir, on_off == "on");
            std::cout << "maintenance " << on_off << std::endl;
        }
        return 0;
    } catch (const AdminError& e) {
        spdlog::error("{}", e.what());
        return 1;
    } catch (const std::exception& e) {
        spdlog::error("{}", e.what());
        return 1;
    }
}
