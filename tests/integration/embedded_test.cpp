// The game's default backend: the server started the way the game starts it, with its
// built-in configuration, answering the game's client.
#include "integration/IntegrationFixture.h"

namespace Integration {
namespace {

using namespace Tandrel::Tournaments;

TEST_F(IntegrationTest, EmbeddedServerWithItsBuiltInCatalogueServesTheGame) {
    server = std::make_unique<TournamentServer::EmbeddedServer>(
        TournamentServer::StartEmbedded((serverDir.path / "embedded").string()));
    ASSERT_TRUE(server->IsRunning());
    ASSERT_EQ(server->BaseUrl().rfind("http://127.0.0.1:", 0), 0u) << server->BaseUrl();
    Launch("phone");
    auto login = Await<LoginResponse>([](auto cb) { API::LoginAnonymous(cb); });
    ASSERT_TRUE(login.IsOk()) << login.ErrorText();
    EXPECT_GT(login.Value().wallet.sc, 0);

    auto list = Await<std::vector<TournamentInfo>>([](auto cb) { API::GetTournaments(cb); });
    ASSERT_TRUE(list.IsOk()) << list.ErrorText();
    ASSERT_FALSE(list.Value().empty());
    for (std::size_t i = 1; i < list.Value().size(); ++i) EXPECT_LE(list.Value()[i - 1].order, list.Value()[i].order);
    // The undo of every match is tuned by its tournament, with texts the game converts itself.
    for (const auto& t : list.Value())
        for (const char* key : {"UNDO_USES", "UNDO_COST", "UNDO_COST_INCREASE"}) {
            ASSERT_TRUE(t.parameters.count(key)) << key << " in " << t.id;
            EXPECT_NO_THROW((void)std::stod(t.parameters.at(key))) << key;
        }
}

}  // namespace
}  // namespace Integration
