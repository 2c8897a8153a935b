#include "server/src/services/Accounts.h"

#include <array>
#include <utility>

#include "server/src/common/Crypto.h"
#include "server/src/common/Input.h"
#include "server/src/services/Records.h"
#include "server/src/services/SandboxTokens.h"

namespace TournamentServer::Accounts {
namespace {

using nlohmann::json;

constexpr int MAX_TOKENS_PER_USER = 10;

// A friendly generated name for a new anonymous player.
std::string GuestName(std::uint64_t r) {
    static constexpr std::array<const char*, 16> ADJ = {"Swift", "Lucky", "Steady", "Bold",  "Quiet", "Sharp",
                                                       "Brave", "Jolly", "Calm",   "Rapid", "Keen",  "Wild",
                                                       "Merry", "Silent", "Golden", "Clever"};
    static constexpr std::array<const char*, 16> NOUN = {"Falcon", "Otter", "Arrow", "Badger", "Comet", "Heron",
                                                        "Lynx",   "Raven", "Fox",   "Hawk",   "Wolf",  "Pike",
                                                        "Marten", "Owl",   "Stag",  "Finch"};
    return std::string(ADJ[r % 16]) + " " + NOUN[(r / 16) % 16] + " " + std::to_string((r / 256) % 1000);
}

// "de-DE" gives "DE"; anything without a region gives none.
std::optional<std::string> CountryFromLocale(const json& body) {
    auto locale = Input::OptionalText(body, "locale", 64);
    if (!locale) return std::nullopt;
    auto dash = locale->find_first_of("-_");
    if (dash == std::string::npos || locale->size() != dash + 3) return std::nullopt;
    std::string cc = locale->substr(dash + 1);
    for (char& ch : cc) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        if (ch < 'A' || ch > 'Z') return std::nullopt;
    }
    return cc;
}

void CheckVersion(Context& ctx, bool required) {
    auto version = required ? std::optional(Input::RequireText(ctx.body, "version", 64))
                            : Input::OptionalText(ctx.body, "version", 64);
    if (!version) return;
    auto cmp = Input::CompareVersions(*version, ctx.config.minClientVersion);
    if (!cmp || *cmp < 0) throw ApiError("invalid_version");
}

std::int64_t CreateUser(Context& ctx, const std::string& name, const std::optional<std::string>& country) {
    std::uint64_t r = Crypto::RandomUInt64();
    auto q = ctx.conn.Sql(
        "INSERT INTO users(name, avatar, country_code, sc, created_at) VALUES(?, ?, ?, ?, ?) RETURNING id",
        name.empty() ? GuestName(r) : name, static_cast<std::int64_t>(r % 100000), country, ctx.config.startingSc,
        ctx.now);
    if (!q.Next()) throw std::runtime_error("new user without id");
    return q.Int(0);
}

// Issues a fresh API token for the user, keeping only its digest and the newest few. The
// user's tokens are numbered as they are issued, so of several issued in one second the
// oldest goes first, never the one just handed out.
std::string IssueToken(Context& ctx, std::int64_t userId) {
    std::string token = Crypto::RandomToken(32);
    ctx.conn
        .Sql("INSERT INTO api_tokens(token_hash, user_id, created_at, seq) VALUES(?, ?, ?, "
             "(SELECT COALESCE(MAX(seq), 0) + 1 FROM api_tokens WHERE user_id = ?))",
             Crypto::Sha256Hex(token), userId, ctx.now, userId)
        .Run();
    ctx.conn
        .Sql("DELETE FROM api_tokens WHERE user_id = ? AND token_hash NOT IN "
             "(SELECT token_hash FROM api_tokens WHERE user_id = ? ORDER BY seq DESC LIMIT ?)",
             userId, userId, MAX_TOKENS_PER_USER)
        .Run();
    return token;
}

// Built after the commit, off the write path.
json LoginAnswer(Context& ctx, std::int64_t userId, const std::optional<std::string>& token) {
    json answer = Records::Login(ctx, Records::LoadUser(ctx.conn, userId));
    if (token) answer["api_token"] = *token;
    return answer;
}

std::int64_t LookupToken(Context& ctx, const std::string& token) {
    auto q = ctx.conn.Sql("SELECT user_id FROM api_tokens WHERE token_hash = ?", Crypto::Sha256Hex(token));
    return q.Next() ? q.Int(0) : 0;
}

}  // namespace

json RegisterAnonymous(Context& ctx) {
    auto country = CountryFromLocale(ctx.body);
    std::string personal = Crypto::RandomToken(32);
    ctx.Write([&] {
        std::int64_t id = CreateUser(ctx, "", country);
        ctx.conn.Sql("UPDATE users SET personal_token_hash = ? WHERE id = ?", Crypto::Sha256Hex(personal), id).Run();
    });
    return {{"personal_token", personal}};
}

json LoginAnonymous(Context& ctx) {
    std::string personal = Input::RequireText(ctx.body, "personal_token", 256);
    Input::OptionalText(ctx.body, "client_type", 64);
    CheckVersion(ctx, true);
    auto [id, token] = ctx.Write([&] {
        std::int64_t id = 0;
        {
            auto q = ctx.conn.Sql("SELECT id FROM users WHERE personal_token_hash = ? AND is_bot = 0",
                                  Crypto::Sha256Hex(personal));
            if (!q.Next()) throw ApiError("Invalid personal_token");
            id = q.Int(0);
        }
        return std::pair(id, IssueToken(ctx, id));
    });
    return LoginAnswer(ctx, id, token);
}

json LoginGooglePlay(Context& ctx) {
    std::string code = Input::RequireText(ctx.body, "auth_code", 4096);
    Input::OptionalText(ctx.body, "client_type", 64);
    CheckVersion(ctx, true);
    auto payload = SandboxTokens::Verify(ctx.config.sandboxGoogleSecret, code);
    if (!payload) throw ApiError("Invalid auth_code");
    auto sub = Input::OptionalText(*payload, "sub", 128);
    auto issued = (*payload)["iat"];
    if (!sub || sub->empty() || !issued.is_number_integer()) throw ApiError("Invalid auth_code");
    std::int64_t iat = issued.get<std::int64_t>();
    // Compared without subtracting, so an absurd issue time cannot wrap around into a fresh one.
    if (iat > ctx.now + 60 || iat < ctx.now - ctx.config.authCodeMaxAgeSeconds) throw ApiError("Expired auth_code");
    std::string name = Input::OptionalText(*payload, "name", 256).value_or("");
    if (name.size() > 32) {
        // Cut before a whole letter, never inside one, or every answer carrying the name breaks.
        std::size_t cut = 32;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    std::int64_t caller = TryAuthenticate(ctx);

    // The signed part names the code: the signature can be written several ways (padding,
    // either base64 alphabet) that all check out, and each must count as the same used code.
    std::string codeHash = Crypto::Sha256Hex(code.substr(0, code.find('.')));

    auto [id, token] = ctx.Write([&] {
        // An auth code works once.
        ctx.conn.Sql("DELETE FROM used_auth_codes WHERE expires_at < ?", ctx.now).Run();
        if (ctx.conn.Sql("SELECT 1 FROM used_auth_codes WHERE code_hash = ?", codeHash).Next())
            throw ApiError("Invalid auth_code");
        ctx.conn.Sql("INSERT INTO used_auth_codes(code_hash, expires_at) VALUES(?, ?)", codeHash,
                     iat + ctx.config.authCodeMaxAgeSeconds + 60)
            .Run();

        std::int64_t id = 0;
        {
            auto existing = ctx.conn.Sql("SELECT id FROM users WHERE google_sub = ?", *sub);
            if (existing.Next()) id = existing.Int(0);
        }
        // The anonymous player who signs in with Google keeps what they have earned.
        if (id == 0 && caller != 0 &&
            ctx.conn.Sql("SELECT 1 FROM users WHERE id = ? AND google_sub IS NULL AND is_bot = 0", caller).Next())
            id = caller;
        if (id == 0) id = CreateUser(ctx, name, CountryFromLocale(ctx.body));
        ctx.conn.Sql("UPDATE users SET google_sub = ? WHERE id = ?", *sub, id).Run();
        if (!name.empty()) ctx.conn.Sql("UPDATE users SET name = ? WHERE id = ?", name, id).Run();
        return std::pair(id, IssueToken(ctx, id));
    });
    return LoginAnswer(ctx, id, token);
}

json Login(Context& ctx) {
    Authenticate(ctx);
    CheckVersion(ctx, false);
    return LoginAnswer(ctx, ctx.userId, std::nullopt);
}

std::int64_t TryAuthenticate(Context& ctx) {
    auto token = Input::OptionalText(ctx.body, "api_token", 256);
    if (!token) return 0;
    return LookupToken(ctx, *token);
}

void Authenticate(Context& ctx) {
    auto token = Input::OptionalText(ctx.body, "api_token", 256);
    if (!token) throw ApiError("Missing api_token");
    ctx.userId = LookupToken(ctx, *token);
    if (ctx.userId == 0) throw ApiError("Invalid api_token");
}

}  // namespace TournamentServer::Accounts
