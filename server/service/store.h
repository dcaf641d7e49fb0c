// Where tokens, analyses and sessions live. Every analysis belongs to one
// profile's project, and every read names the profile asking, so one
// profile's data is simply not found by another's.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "internal/base/error.h"
#include "internal/wire/upload.h"
#include "server/service/database.h"

namespace corvantis::server {

struct TokenRow {
  std::string ID;
  std::string Profile;
  std::string Hash;
  int64_t CreatedAt = 0;  // milliseconds since the epoch
  bool Revoked = false;
};

struct ProjectSummary {
  std::string Name;
  int64_t Analyses = 0;
  int64_t LastAt = 0;
  int64_t LastSmellCount = 0;
};

struct AnalysisSummary {
  int64_t ID = 0;
  std::string Project;
  int64_t CreatedAt = 0;
  wire::AnalysisCounts Counts;
};

struct StoredAnalysis {
  AnalysisSummary Summary;
  std::string Body;
};

/// The schema version this build migrates a database to.
int SchemaVersion();

class Store {
 public:
  /// Takes the connection and brings its schema up to SchemaVersion(); a
  /// database from a newer build is refused rather than misread.
  static Result<std::unique_ptr<Store>> Open(std::unique_ptr<Database> db);

  Status AddToken(const TokenRow& token);
  Result<std::optional<TokenRow>> FindToken(const std::string& id);
  Result<std::vector<TokenRow>> Tokens();
  /// Whether a live token of that id was revoked.
  Result<bool> RevokeToken(const std::string& id);

  /// Stores the upload under profile in one transaction; returns its id.
  Result<int64_t> AddAnalysis(const std::string& profile, const wire::Upload& upload, int64_t now);
  Result<std::vector<ProjectSummary>> Projects(const std::string& profile);
  /// The project's analyses, oldest first; nothing when profile has no such project.
  Result<std::optional<std::vector<AnalysisSummary>>> Analyses(const std::string& profile,
                                                               const std::string& project);
  Result<std::optional<StoredAnalysis>> Analysis(const std::string& profile, int64_t id);
  /// How many analyses the whole database holds, for checks after a crash.
  Result<int64_t> CountAnalyses();

  /// Dashboard sessions, kept by the hash of their id; a session lives
  /// until it expires, is deleted, or the token that opened it is revoked.
  Status AddSession(const std::string& hash, const std::string& tokenID, const std::string& profile,
                    int64_t now, int64_t expires);
  Result<std::optional<std::string>> SessionProfile(const std::string& hash, int64_t now);
  Status DeleteSession(const std::string& hash);

 private:
  explicit Store(std::unique_ptr<Database> db) : db_(std::move(db)) {}
  Status migrate();
  Result<std::vector<AnalysisSummary>> summaries(std::string_view where, const std::vector<Value>& params);

  std::unique_ptr<Database> db_;
  // One connection serves every request thread; its statements and
  // transactions must not interleave.
  std::mutex mu_;
};

/// Opens the store a --db URL names: sqlite:///abs/path, sqlite://rel/path,
/// or postgres://... (postgresql:// too).
Result<std::unique_ptr<Store>> OpenStore(std::string_view url);

}  // namespace corvantis::server
