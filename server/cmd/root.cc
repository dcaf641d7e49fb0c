/*
 * Parses the command line of the server program and hands control to one handler. The subcommands
 * share a single db string, set from the environment or the default before parsing and overwritten
 * by --db if given. Handlers return a Status, which Run turns into an error line and an exit code.
 * parseListen stands apart: it splits a listen address into host and port and opens nothing.
 */
#include "server/cmd/root.h"

#include <cstdlib>
#include <exception>
#include <vector>

#include <CLI/CLI.hpp>

namespace corvantis::server::cmd {
namespace {

// The database URL may carry a password; the environment keeps it out of
// the process list, where a command-line argument would show it to every user.
constexpr const char* kDBEnv = "CORVANTIS_SERVER_DB";
constexpr const char* kDefaultDB = "sqlite://corvantis-results.db";

std::string defaultDB() {
  const char* env = std::getenv(kDBEnv);
  // A variable that is set but empty counts as unset, so clearing it gives the default rather than
  // an empty URL.
  return env && *env ? env : kDefaultDB;
}

}  // namespace

int Run(int argc, char** argv, std::ostream& out, std::ostream& err) {
  CLI::App app{"corvantis-server: keeps the results corvantis analyze uploads, per profile and project",
               "corvantis-server"};
  app.require_subcommand(1);
  std::string db = defaultDB();
  // CLI11 keeps a reference to db and writes to it during parse, so db must outlive the parsing
  // and has its final value only afterwards.
  auto addDB = [&](CLI::App* sub) {
    sub->add_option(
        "--db", db,
        "database: sqlite:///path/to/results.db or postgres://... (default: $CORVANTIS_SERVER_DB, "
        "else sqlite://corvantis-results.db)");
  };

  ServeOptions serve;
  auto* serveCmd = app.add_subcommand("serve", "serve the upload API and the dashboard");
  serveCmd->add_option("--listen", serve.Listen, "address and port to listen on (loopback by default)")
      ->capture_default_str();
  serveCmd->add_option("--max-body-mb", serve.MaxBodyMB, "largest upload accepted, in MiB")
      ->capture_default_str()
      ->check(CLI::Range(size_t{1}, size_t{4096}));
  addDB(serveCmd);

  auto* tokenCmd = app.add_subcommand("token", "manage API tokens");
  tokenCmd->require_subcommand(1);
  std::string profile, id;
  auto* createCmd = tokenCmd->add_subcommand("create", "make a token for a profile and print it once");
  createCmd->add_option("--profile", profile, "the profile the token uploads to and reads")->required();
  addDB(createCmd);
  auto* listCmd = tokenCmd->add_subcommand("list", "list tokens (never their secrets)");
  addDB(listCmd);
  auto* revokeCmd = tokenCmd->add_subcommand("revoke", "revoke a token by its id");
  revokeCmd->add_option("id", id, "the token's id, as token list shows it")->required();
  addDB(revokeCmd);

  try {
    // CLI11 reports a request for help by throwing, and both help types derive from ParseError.
    // Their handlers must come first, or help would be printed as an error with status 1.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return 0;
  } catch (const CLI::CallForAllHelp&) {
    out << app.help("", CLI::AppFormatMode::All);
    return 0;
  } catch (const CLI::ParseError& e) {
    err << "Error: " << e.what() << '\n';
    return 1;
  }

  Status status;
  if (serveCmd->parsed()) {
    // Copied here and not earlier, because --db may have changed db during parsing.
    serve.DB = db;
    status = runServe(serve, err);
  } else if (createCmd->parsed()) {
    status = runTokenCreate(db, profile, out, err);
  } else if (listCmd->parsed()) {
    status = runTokenList(db, out);
  } else if (revokeCmd->parsed()) {
    status = runTokenRevoke(db, id, err);
  }
  if (!status) {
    err << "Error: " << status.error().message << '\n';
    return 1;
  }
  return 0;
}

Result<std::pair<std::string, int>> parseListen(std::string_view listen) {
  // The last colon is the separator, so [::1]:8080 splits into [::1] and 8080, and the brackets
  // are then removed to give ::1. An empty host, as in ":8080", is refused.
  size_t colon = listen.rfind(':');
  if (colon == std::string_view::npos || colon == 0)
    return Fail("--listen wants host:port, e.g. 127.0.0.1:8080");
  std::string host(listen.substr(0, colon));
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  std::string_view port = listen.substr(colon + 1);
  int n = 0;
  // Five digits at most keep n below 100000, so the sum cannot overflow; 70000 gets through the
  // loop and is refused by the range test after it.
  if (port.empty() || port.size() > 5) return Fail("--listen: the port must be a number from 0 to 65535");
  for (char c : port) {
    if (c < '0' || c > '9') return Fail("--listen: the port must be a number from 0 to 65535");
    n = n * 10 + (c - '0');
  }
  if (n > 65535) return Fail("--listen: the port must be a number from 0 to 65535");
  return std::pair{host, n};
}

}  // namespace corvantis::server::cmd
