/*
 * Drives the provider clients through NewClient and Chat against a ProviderServer that records
 * requests and plays back canned replies, then checks both what went out and the text or error
 * that came back. Several tests loop over a table, and where a row calls Chat, the key variables
 * and the server's reply are set before the client is built and called. That order matters because
 * NewClient takes keys from the process environment and the server needs its answer before the
 * request arrives. The masking of keys is also tested directly through withoutKey, with no server
 * in between.
 */
#include "internal/ai/client.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>

#include "internal/ai/provider.h"
#include "internal/ai/test_server.h"
#include "internal/base/fs.h"
#include "internal/base/strings.h"

namespace corvantis::ai {
namespace {

using base::kMaxReplyShown;
using testing::ProviderServer;
using testing::Reply;
using namespace std::chrono_literals;

// Environment clears and restores just these names. A test that sets a variable missing from this
// list would leave it set for the tests that run after it.
const char* const kKeyVariables[] = {"AI_API_KEY",        "OPENAI_API_KEY", "GROQ_API_KEY",
                                     "ANTHROPIC_API_KEY", "GEMINI_API_KEY", "DEEPSEEK_API_KEY"};

// Clears the key variables for one test and puts back what was there.
class Environment {
 public:
  // Clears first and sets second, so an empty map means that no key variable exists at all. A pair
  // such as {"AI_API_KEY", ""} is different: the variable then exists with an empty value, a case
  // the tables below use. The environment belongs to the whole process, so tests that use this
  // class cannot overlap within one process.
  explicit Environment(const std::map<std::string, std::string>& values = {}) {
    for (const char* name : kKeyVariables) {
      // getenv returns null for an unset variable, so saved receives only those that existed,
      // including ones set to the empty string. The value is copied into a std::string before
      // unsetenv, which may invalidate the pointer.
      if (const char* v = std::getenv(name)) saved[name] = v;
      unsetenv(name);
    }
    // The last argument 1 makes setenv replace an existing value.
    for (const auto& [name, value] : values) setenv(name.c_str(), value.c_str(), 1);
  }
  // Unsets the whole list before restoring. If a row set OPENAI_API_KEY and it did not exist
  // before, it is not in saved, and only this unset removes it.
  ~Environment() {
    for (const char* name : kKeyVariables) unsetenv(name);
    for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  // Holds an entry only for a variable that was set at construction; a missing entry tells the
  // destructor to leave that variable unset.
  std::map<std::string, std::string> saved;
};

// Enabled is set because NewClient refuses a disabled configuration before it looks at anything
// else. An empty model leaves the choice to the provider's default, so "gpt" without a model
// becomes gpt-4o.
config::AIConfig aiConfig(std::string provider, std::string key, std::string baseURL = "",
                          std::string model = "") {
  config::AIConfig c;
  c.Enabled = true;
  c.Provider = std::move(provider);
  c.APIKey = std::move(key);
  c.BaseURL = std::move(baseURL);
  c.Model = std::move(model);
  return c;
}

const std::string kMissingKey =
    "API key not provided: set ai.api_key in config or AI_API_KEY environment variable";
// The name goes into the message unchanged, so case and surrounding spaces show up in the expected
// text, as in " claude".
std::string unsupported(const std::string& name) {
  return "unsupported AI provider: " + name + " (use 'deepseek', 'claude', 'gemini', 'gpt', or 'groq')";
}

// The rows fix the order of the checks: enabled, then key, then provider name. With "nosuch" and
// no key the answer is the missing-key message; once AI_API_KEY supplies "a", the same name gets
// as far as the unsupported-provider message.
TEST(NewClient, ChecksInOrderAndPicksTheProvider) {
  struct Case {
    std::string provider, key, model;
    std::map<std::string, std::string> env;
    std::string want;  // Name() or the error message
    // Zero marks a row that must fail, and want then holds the error. A row that expects a client
    // must therefore give a positive token count.
    int64_t tokens = 0;
    bool enabled = true;
  };
  // An empty variable counts as missing: alone it gives the missing-key error, and in the last row
  // the empty AI_API_KEY falls through to GROQ_API_KEY. An unknown provider has no variable of its
  // own, so OPENAI_API_KEY does not help "nosuch". Names are matched exactly, without trimming or
  // changing case.
  const Case cases[] = {
      {"gpt", "k", "", {}, "AI is not enabled", 0, false},
      {"gpt", "", "", {}, kMissingKey},
      {"nosuch", "", "", {}, kMissingKey},  // the key is checked before the provider
      {"nosuch", "", "", {{"OPENAI_API_KEY", "o"}}, kMissingKey},
      {"gpt", "", "", {{"AI_API_KEY", ""}}, kMissingKey},
      {"nosuch", "", "", {{"AI_API_KEY", "a"}}, unsupported("nosuch")},
      {"Claude", "k", "", {}, unsupported("Claude")},
      {" claude", "k", "", {}, unsupported(" claude")},
      {"", "k", "", {}, unsupported("")},
      {"claude", "k", "", {}, "Claude/claude-sonnet-4-20250514", 180000},
      {"anthropic", "", "", {{"ANTHROPIC_API_KEY", "a"}}, "Claude/claude-sonnet-4-20250514", 180000},
      {"deepseek", "", "", {{"DEEPSEEK_API_KEY", "d"}}, "Deepseek/deepseek-chat", 60000},
      {"gemini", "k", "", {}, "Gemini/gemini-2.0-flash", 900000},
      {"google", "", "", {{"GEMINI_API_KEY", "g"}}, "Gemini/gemini-2.0-flash", 900000},
      {"gpt", "", "", {{"OPENAI_API_KEY", "o"}}, "GPT/gpt-4o", 120000},
      {"openai", "k", "o1-mini", {}, "GPT/o1-mini", 120000},
      {"groq", "", "", {{"GROQ_API_KEY", "g"}}, "Groq/llama-3.3-70b-versatile", 28000},
      {"groq", "", "", {{"AI_API_KEY", ""}, {"GROQ_API_KEY", "g"}}, "Groq/llama-3.3-70b-versatile", 28000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.provider + " -> " + c.want);
    // Must come before NewClient, which reads the variables. It is destroyed at the end of each
    // pass, so no row sees the keys of the row before it.
    Environment env(c.env);
    auto cfg = aiConfig(c.provider, c.key, "", c.model);
    cfg.Enabled = c.enabled;
    auto client = NewClient(cfg);
    if (c.tokens == 0) {
      ASSERT_FALSE(client.has_value());
      EXPECT_EQ(client.error().message, c.want);
    } else {
      // A failing ASSERT returns from the test and skips the remaining rows; the destructor of env
      // still runs and restores the variables.
      ASSERT_TRUE(client.has_value()) << client.error().message;
      EXPECT_EQ((*client)->Name(), c.want);
      EXPECT_EQ((*client)->MaxContextTokens(), c.tokens);
    }
  }
}

TEST(ProviderNames, EveryListedNameIsAcceptedAndAliasesAreNotListed) {
  auto names = ProviderNames();
  // The comparison is on order as well as content, since help texts show the names in this order.
  EXPECT_EQ(std::vector<std::string_view>(names.begin(), names.end()),
            (std::vector<std::string_view>{"deepseek", "claude", "gemini", "gpt", "groq"}));
  Environment env;
  // The key is given and the environment is empty, so whether NewClient succeeds depends on the
  // name alone.
  for (std::string_view name : names) {
    EXPECT_TRUE(NewClient(aiConfig(std::string(name), "k")).has_value()) << name;
  }
}

// A Client does not reveal its key, so the test reads it from the Authorization header of the
// request that arrives. The rows remove one source at a time: "cfg" wins over both variables, then
// "shared" wins over "own", then "own" is used.
TEST(NewClient, KeyFromConfigThenSharedVariableThenProviderVariable) {
  struct Case {
    std::string configKey;
    std::map<std::string, std::string> env;
    std::string wantAuthorization;
  };
  const Case cases[] = {
      {"cfg", {{"AI_API_KEY", "shared"}, {"OPENAI_API_KEY", "own"}}, "Bearer cfg"},
      {"", {{"AI_API_KEY", "shared"}, {"OPENAI_API_KEY", "own"}}, "Bearer shared"},
      {"", {{"OPENAI_API_KEY", "own"}}, "Bearer own"},
  };
  for (const auto& c : cases) {
    ProviderServer server;
    server.reply(R"({"choices":[{"message":{"content":"ok"}}]})");
    Environment env(c.env);
    auto client = NewClient(aiConfig("openai", c.configKey, server.url()));
    ASSERT_TRUE(client.has_value());
    // value_or turns an error into "failed", which differs from "ok", so a failed call stops the
    // test here instead of at the header check.
    ASSERT_EQ((*client)->Chat("p").value_or("failed"), "ok");
    EXPECT_EQ(server.received().at(0).header("Authorization"), c.wantAuthorization);
  }
}

// Quotes and escapes the text as JSON, so the expected bodies can be built by joining strings. A
// quote in the prompt becomes \" and a line break becomes \n.
std::string jsonText(std::string_view s) { return nlohmann::json(s).dump(); }

// Bodies are compared as text, not as parsed JSON, so the order of the fields and the spelling of
// numbers count too. The prompt contains quotes and a line break so that missing escaping would
// show.
TEST(Chat, SendsEachProvidersWireFormat) {
  const std::string prompt = "Judge \"these\"\nplease";
  const std::string sp = jsonText(systemPrompt), p = jsonText(prompt);
  // Shared by the deepseek, gpt and groq rows, which differ only in their path.
  const std::string chatBody = R"({"model":"M","messages":[{"role":"system","content":)" + sp +
                               R"(},{"role":"user","content":)" + p +
                               R"(}],"temperature":0,"max_tokens":4096})";
  const std::string chatReply = R"({"choices":[{"message":{"content":"answer"}}]})";
  struct Case {
    std::string provider, path, authHeader, authValue, body, reply;
  };
  // The replies hold more than the answer on purpose. For claude a block of type "thinking" comes
  // first and must be passed over; for gemini a second part "more" must be left out.
  const Case cases[] = {
      {"claude", "/v1/messages", "x-api-key", "sk-1",
       R"({"model":"M","max_tokens":4096,"temperature":0,"system":)" + sp +
           R"(,"messages":[{"role":"user","content":)" + p + "}]}",
       R"({"content":[{"type":"thinking","text":"no"},{"type":"text","text":"answer"}]})"},
      {"deepseek", "/chat/completions", "Authorization", "Bearer sk-1", chatBody, chatReply},
      {"gpt", "/v1/chat/completions", "Authorization", "Bearer sk-1", chatBody, chatReply},
      {"groq", "/openai/v1/chat/completions", "Authorization", "Bearer sk-1", chatBody, chatReply},
      {"gemini", "/v1beta/models/M:generateContent", "", "",
       R"({"contents":[{"parts":[{"text":)" + p +
           R"(}],"role":"user"}],"systemInstruction":{"parts":[{"text":)" + sp +
           R"(}]},"generationConfig":{"temperature":0,"maxOutputTokens":4096}})",
       R"({"candidates":[{"content":{"parts":[{"text":"answer"},{"text":"more"}]}}]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.provider);
    Environment env;
    ProviderServer server;
    server.reply(c.reply);
    // The base URL ends in a slash while the provider paths start with one. The expected paths
    // have a single slash, so the client has to join the two without doubling it.
    auto client = NewClient(aiConfig(c.provider, "sk-1", server.url() + "/", "M"));
    ASSERT_TRUE(client.has_value());
    auto text = (*client)->Chat(prompt);
    ASSERT_TRUE(text.has_value()) << text.error().message;
    EXPECT_EQ(*text, "answer");

    auto got = server.received();
    // Exactly one request per Chat call: a retry would show up here as a second entry.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].path, c.path);
    EXPECT_EQ(got[0].header("Content-Type"), "application/json");
    EXPECT_EQ(got[0].body, c.body);
    // An empty authHeader stands for gemini, whose key travels in the query and is checked through
    // got[0].key below.
    if (!c.authHeader.empty()) {
      EXPECT_EQ(got[0].header(c.authHeader), c.authValue);
    }
    if (c.provider == "claude") {
      EXPECT_EQ(got[0].header("anthropic-version"), "2023-06-01");
    }
    if (c.provider == "gemini") {
      EXPECT_EQ(got[0].key, "sk-1");
    }
  }
}

TEST(Chat, GeminiKeyIsEncodedIntoTheQuery) {
  Environment env;
  ProviderServer server;
  server.reply(R"({"candidates":[{"content":{"parts":[{"text":"ok"}]}}]})");
  // Each special character would do harm if sent raw: "&" would start another parameter, "#" would
  // cut off the rest, and "%2F" would arrive as "/". The server must get back exactly this text.
  const std::string key = "k&model=x#frag y%2F";
  auto client = NewClient(aiConfig("gemini", key, server.url()));
  ASSERT_TRUE(client.has_value());
  ASSERT_TRUE((*client)->Chat("p").has_value());
  auto got = server.received().at(0);
  EXPECT_EQ(got.path, "/v1beta/models/gemini-2.0-flash:generateContent");
  EXPECT_EQ(got.key, key);

  // A provider echoing the request shows the key as it went out, escaped.
  server.reply(Reply{400, R"({"error":{"message":"no such model: /v1beta/models/x?key=)"
                          R"(k%26model%3Dx%23frag%20y%252F"}})"});
  // A second call on the same client. The reply holds the key only in its percent-encoded form, so
  // masking the raw text alone would not find it.
  auto echoed = (*client)->Chat("p");
  ASSERT_FALSE(echoed.has_value());
  EXPECT_EQ(echoed.error().message, "Gemini API error: no such model: /v1beta/models/x?key=*****");
}

// Each row sends one canned status and body through a real client and compares the whole error
// message or reply text, so wording, masking and shortening are tested together.
TEST(Chat, ProviderFailuresAndEmptyReplies) {
  struct Case {
    std::string provider;
    int status;
    std::string body, want;  // want: the error, or "=" + the reply text
  };
  // The expected lengths follow from the 300-byte limit. "OpenAI API error: " takes 18 bytes,
  // which leaves 282 for the x's before "...". In the claude row, 18 + 270 y's makes 288, " *****
  // " makes 295, "tail" 299, and one z fills the 300. Cutting before masking would instead end
  // inside the key and leave "secret-key-" visible, which no longer matches the key as a whole.
  const Case cases[] = {
      {"claude", 401, R"({"type":"error","error":{"type":"auth","message":"invalid x-api-key"}})",
       "Claude API error: invalid x-api-key"},
      {"claude", 200, R"({"content":[]})", "no response from Claude"},
      {"claude", 200, R"({"id":"m"})", "no response from Claude"},
      {"claude", 200, R"({"content":[{"type":"tool_use"}]})", "no text content in Claude response"},
      {"deepseek", 429, R"({"error":{"message":"rate limited"}})", "Deepseek API error: rate limited"},
      {"deepseek", 200, R"({"choices":[]})", "no response from Deepseek"},
      {"gpt", 401, R"({"error":{"message":"Incorrect API key"}})", "OpenAI API error: Incorrect API key"},
      {"openai", 200, R"({"choices":null})", "no response from OpenAI"},
      {"gpt", 200, R"({"choices":[{"message":{"content":""}}]})", "="},
      {"groq", 400, R"({"error":{"message":"model not found"}})", "Groq API error: model not found"},
      {"groq", 200, R"({})", "no response from Groq"},
      {"gemini", 400, R"({"error":{"code":400,"message":"API key not valid"}})",
       "Gemini API error: API key not valid"},
      {"gemini", 200, R"({"candidates":[]})", "no response from Gemini"},
      {"gemini", 200, R"({"candidates":[{"content":{"role":"model"}}]})",
       "no text content in Gemini response"},
      {"gemini", 200, R"({"candidates":[{"finishReason":"SAFETY"}]})", "no text content in Gemini response"},
      // A provider echoing the key never carries it further.
      {"gpt", 401, R"({"error":{"message":"Incorrect API key provided: secret-key-123."}})",
       "OpenAI API error: Incorrect API key provided: *****."},
      {"gemini", 200, R"({"candidates":[{"content":{"parts":[{"text":"secret-key-123 ok"}]}}]})",
       "=***** ok"},
      {"claude", 200, R"({"content":[{"type":"text","text":"k secret-key-123"}]})", "=k *****"},
      // An error object wins even on a success status.
      {"gpt", 200, R"({"error":{"message":"x"},"choices":[{"message":{"content":"y"}}]})",
       "OpenAI API error: x"},
      {"gpt", 200, R"({"choices":"none"})", "cannot decode response: \"choices\" has the wrong type"},
      {"claude", 200, R"({"content":[{"type":"text","text":7}]})",
       "cannot decode response: \"text\" has the wrong type"},
      {"gpt", 502, "<html><body>Bad Gateway</body></html>", "cannot decode response: invalid JSON at byte 1"},
      {"gemini", 200, "", "cannot decode response: invalid JSON at byte 1"},
      // What reaches the terminal is short and drives nothing: the message is
      // cut at 300 bytes, the key masked before the cut, escapes made visible.
      {"gpt", 500, R"({"error":{"message":")" + std::string(5 << 20, 'x') + R"("}})",
       "OpenAI API error: " + std::string(kMaxReplyShown - 18, 'x') + "..."},
      {"claude", 500,
       R"({"error":{"message":")" + std::string(kMaxReplyShown - 30, 'y') + R"( secret-key-123 tail)" +
           std::string(100, 'z') + R"("}})",
       "Claude API error: " + std::string(kMaxReplyShown - 30, 'y') + " ***** tailz..."},
      {"groq", 400, R"({"error":{"message":"\u001b[2J\u009b31m red"}})",
       "Groq API error: \\x1b[2J\\u009b31m red"},
  };
  for (const auto& c : cases) {
    // The body is shortened for the trace because one row carries a 5 MiB message.
    SCOPED_TRACE(c.provider + ": " + c.body.substr(0, 200));
    Environment env;
    ProviderServer server;
    server.reply(Reply{c.status, c.body});
    auto client = NewClient(aiConfig(c.provider, "secret-key-123", server.url()));
    ASSERT_TRUE(client.has_value());
    auto text = (*client)->Chat("p");
    // "=" marks a reply, so "=" alone expects success with empty text. That is different from a
    // failure such as "no response from OpenAI".
    if (c.want.starts_with("=")) {
      ASSERT_TRUE(text.has_value()) << text.error().message;
      EXPECT_EQ(*text, c.want.substr(1));
    } else {
      ASSERT_FALSE(text.has_value());
      EXPECT_EQ(text.error().message, c.want);
    }
  }
}

TEST(Chat, TransportFailuresNeverShowTheKey) {
  Environment env;
  const std::string key = "AIzaSECRETKEY42";
  ProviderServer slow;
  // The server holds its answer back for 1500 ms, far longer than the 200 ms the client below is
  // given.
  slow.reply(Reply{200, R"({"candidates":[]})", 1500ms});
  auto timingOut = NewClient(aiConfig("gemini", key, slow.url()), 200ms);
  ASSERT_TRUE(timingOut.has_value());
  auto start = std::chrono::steady_clock::now();
  auto timedOut = (*timingOut)->Chat("p");
  ASSERT_FALSE(timedOut.has_value());
  // Less than 1200 ms proves that Chat gave up by itself: the answer could not have arrived before
  // 1500 ms. The gap above 200 ms leaves room for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1200ms);
  EXPECT_NE(timedOut.error().message.find("timed out"), std::string::npos) << timedOut.error().message;

  // Nothing listens on port 1.
  for (std::string provider : {"gemini", "claude", "gpt"}) {
    // A refused connection fails without any HTTP reply, so the error text comes from the
    // transport. The gemini URL carries the key in its query, which is why both the key and the
    // text "key=" are looked for.
    auto refused = NewClient(aiConfig(provider, key, "http://127.0.0.1:1"));
    ASSERT_TRUE(refused.has_value());
    auto failed = (*refused)->Chat("p");
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().message.find(key), std::string::npos) << failed.error().message;
    EXPECT_EQ(failed.error().message.find("key="), std::string::npos) << failed.error().message;
  }
  EXPECT_EQ(timedOut.error().message.find(key), std::string::npos);
}

// Decoding costs many times a reply's size, so the size is bounded and a
// reply over the bound is an error.
TEST(Chat, AReplyOverTheSizeBoundIsAnError) {
  // The wrapper around the content, split so that its length can be subtracted from the wanted
  // body size.
  const std::string head = R"({"choices":[{"message":{"content":")", tail = R"("}}]})";
  // The bound itself is still accepted and one byte more is refused, which pins the comparison to
  // exactly one value.
  const std::pair<size_t, std::string> cases[] = {
      {kMaxReplyBytes, ""},
      {kMaxReplyBytes + 1, "response body larger than 16 MiB"},
  };
  for (const auto& [size, want] : cases) {
    SCOPED_TRACE(size);
    Environment env;
    ProviderServer server;
    // The filler is the wanted size less head and tail, so the body is exactly size bytes long.
    server.reply(head + std::string(size - head.size() - tail.size(), 'a') + tail);
    auto client = NewClient(aiConfig("gpt", "k-123", server.url()));
    ASSERT_TRUE(client.has_value());
    auto text = (*client)->Chat("p");
    if (want.empty()) {
      ASSERT_TRUE(text.has_value()) << text.error().message;
      // The full length must come back: the short limit on error messages does not apply to a
      // model's answer.
      EXPECT_EQ(text->size(), size - head.size() - tail.size());
    } else {
      ASSERT_FALSE(text.has_value());
      EXPECT_EQ(text.error().message, want);
    }
  }
}

// Each row runs through both forms of withoutKey, the one for plain text and the one for a failed
// Result.
TEST(WithoutKey, MasksTheKeyInEveryForm) {
  // 18 bytes, a multiple of three, so its base64 form has 24 characters and no padding.
  const std::string plain = "sk-e2e-secret-0042";
  // Chosen so that its base64 form contains both "+" and "/", the two characters that the URL-safe
  // alphabet writes as "-" and "_". At 16 bytes it also ends in "==", which holds no key bits and
  // stays in the output.
  const std::string b64 = "sk->?>?>?~~~-420";  // base64 c2stPj8+Pz4/fn5+LTQyMA==
  struct Case {
    std::string key, text, want;
  };
  // In the longer encodings each base64 character holds six bits. With "user:" in front, the key
  // starts at bit 40, inside the seventh character, which also holds bits of ":"; that one stays
  // and masking starts with the eighth, giving "dXNlcjp*****=". With "x" before and "yz" after,
  // the shared character at each end stays.
  const Case cases[] = {
      {plain, "x sk-e2e-secret-0042 y", "x ***** y"},
      {plain, "sk-e2e-secret-0042sk-e2e-secret-0042", "**********"},
      // JSON escapes, any mix, hex in either case.
      {plain, R"("\u0073\u006B-e2e-secret-0042")", R"("*****")"},
      {"ab/cd\"ef\\gh", R"({"message":"bad key ab\/cd\"ef\\gh"})", R"({"message":"bad key *****"})"},
      {"ab/cd\"ef\\gh", R"(ab/cd\u0022ef\u005Cgh)", "*****"},
      {"k<e>y&1", R"(key k\u003ce\u003ey\u00261.)", "key *****."},
      {"cl\xC3\xA9-secr\xC3\xA8te", R"(cl\u00e9-secr\u00E8te)", "*****"},
      {"key-\xF0\x9F\x98\x80-42", R"(key-\ud83d\ude00-42)", "*****"},
      // A doubled backslash reads as one escaped backslash or as two plain ones.
      {"ab\\\\cd", R"(ab\\\\cd and ab\\cd)", "***** and *****"},
      // Percent escapes, and "+" for a space.
      {"k&model=x#frag y/", "?key=k%26model%3Dx%23frag%20y%2F&alt=json", "?key=*****&alt=json"},
      {"k&model=x#frag y/", "k%26model%3dx%23frag+y%2f", "*****"},
      {plain, "%73%6B%2D%65%32%65-secret-0042", "*****"},
      // base64, standard and URL-safe, padded or not, and escaped in turn.
      {b64, "c2stPj8+Pz4/fn5+LTQyMA==", "*****=="},
      {b64, "c2stPj8+Pz4/fn5+LTQyMA", "*****"},
      {b64, "c2stPj8-Pz4_fn5-LTQyMA==", "*****=="},
      {b64, R"(c2stPj8+Pz4\/fn5+LTQyMA==)", "*****=="},
      {b64, "c2stPj8%2BPz4%2Ffn5%2BLTQyMA%3D%3D", "*****%3D%3D"},
      // Inside a longer encoding only the characters holding key bits alone go.
      {plain, "Basic dXNlcjpzay1lMmUtc2VjcmV0LTAwNDI=", "Basic dXNlcjp*****="},  // "user:" + key
      {plain, "Basic OnNrLWUyZS1zZWNyZXQtMDA0Mg==", "Basic On*****=="},          // ":" + key
      {plain, "eHNrLWUyZS1zZWNyZXQtMDA0Mnl6", "eH*****nl6"},                     // "x" + key + "yz"
      {plain, "a sk-e2e-secret-0042 b c2stZTJlLXNlY3JldC0wMDQy c", "a ***** b ***** c"},
      // Left alone: a key too short to tell from text, near misses, stray escapes.
      {"abc", "abc %61bc", "abc %61bc"},
      {plain, "sk-e2e-secret-004 sk-e2e-secret-0043 sk-e2e-secret-004\\",
       "sk-e2e-secret-004 sk-e2e-secret-0043 sk-e2e-secret-004\\"},
      {plain, R"(100% \\ \u00 \ud83d %zz +)", R"(100% \\ \u00 \ud83d %zz +)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key + " in " + c.text);
    EXPECT_EQ(withoutKey(c.text, c.key).value_or("failed"), c.want);
    // The same text inside an error, behind a fixed prefix: only the key may change, and the rest
    // of the message must survive.
    Result<std::string> failed = Fail("provider said: " + c.text);
    EXPECT_EQ(withoutKey(failed, c.key).error().message, "provider said: " + c.want);
  }
}

TEST(SystemPrompt, MatchesTheExpectedText) {
  // CORVANTIS_TESTDATA names the directory of the expected files. The comparison includes line
  // breaks and trailing blanks, so a change to the prompt needs the same change in
  // system_prompt.txt.
  auto want = base::ReadFile(std::string(CORVANTIS_TESTDATA) + "/system_prompt.txt");
  ASSERT_TRUE(want.has_value());
  EXPECT_EQ(std::string(systemPrompt), *want);
}

}  // namespace
}  // namespace corvantis::ai
