/*
 * Creates, lists and revokes API tokens directly in the store, with no server running. Each
 * command opens the store for itself and hands failures back as a Status instead of printing them.
 * Creation validates, generates, stores and only then prints, and that order matters.
 */
#include <fmt/format.h>

#include "server/cmd/root.h"
#include "server/service/clock.h"
#include "server/service/store.h"
#include "server/service/token.h"

namespace corvantis::server::cmd {
namespace {

// Profile names appear in URLs, logs and pages; a plain alphabet keeps them
// unambiguous everywhere.
bool validProfile(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    // The ranges are spelled out, so the result does not depend on the locale, and a byte of a
    // multi-byte character fails.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

std::string date(int64_t millis) { return server::FormatUTC(millis, "%Y-%m-%d %H:%M UTC"); }

}  // namespace

Status runTokenCreate(const std::string& db, const std::string& profile, std::ostream& out,
                      std::ostream& err) {
  // Checked before the store is opened, so a bad name leaves the database untouched.
  if (!validProfile(profile)) {
    return Fail("a profile name is 1 to 64 letters, digits, '.', '-' or '_'");
  }
  auto store = OpenStore(db);
  if (!store) return std::unexpected(store.error());
  auto token = MakeToken();
  if (!token) return std::unexpected(token.error());
  TokenRow row;
  row.ID = token->ID;
  row.Profile = profile;
  row.Hash = token->Hash;
  row.CreatedAt = server::NowMillis();
  // Stored before the secret is printed, so a secret the user sees has its row. The row takes only
  // the hash.
  if (auto ok = (*store)->AddToken(row); !ok) return std::unexpected(Wrap("storing the token", ok.error()));
  // The token alone on standard output, so that scripts can take it as it is.
  out << token->Secret << '\n';
  err << "Token " << token->ID << " for profile " << profile
      << " created; it is shown only this once, so keep it now\n";
  return {};
}

Status runTokenList(const std::string& db, std::ostream& out) {
  auto store = OpenStore(db);
  if (!store) return std::unexpected(store.error());
  auto tokens = (*store)->Tokens();
  if (!tokens) return std::unexpected(tokens.error());
  out << fmt::format("{:<16}  {:<20}  {:<20}  {}\n", "ID", "PROFILE", "CREATED", "STATUS");
  for (const auto& t : *tokens) {
    // Widths are minimums: a date such as "1970-01-01 00:00 UTC" fills its 20 exactly, while a
    // longer profile name pushes the later columns right.
    out << fmt::format("{:<16}  {:<20}  {:<20}  {}\n", t.ID, t.Profile, date(t.CreatedAt),
                       t.Revoked ? "revoked" : "active");
  }
  return {};
}

Status runTokenRevoke(const std::string& db, const std::string& id, std::ostream& err) {
  auto store = OpenStore(db);
  if (!store) return std::unexpected(store.error());
  auto revoked = (*store)->RevokeToken(id);
  if (!revoked) return std::unexpected(revoked.error());
  // The call worked but revoked nothing; failing here keeps a mistyped id from passing for
  // success.
  if (!*revoked) return Fail("no active token with id " + id);
  err << "Token " << id << " revoked\n";
  return {};
}

}  // namespace corvantis::server::cmd
