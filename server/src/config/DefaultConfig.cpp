/*
 * Holds the complete document that a Config is built from when nothing is overridden, and the base
 * that a patch is merged over. Because Config::FromJson has no fallback values, a key it requires
 * must have an entry here; taking one out makes Config::Default and every patch that does not
 * supply it fail with ConfigError. The text is only parsed here, while types, ranges and
 * references between lists are checked later in FromJson. A new setting therefore needs a change
 * in both places.
 */
#include "server/src/config/Config.h"

namespace TournamentServer {

// The built-in configuration. The two sandbox secrets are development values shared with
// the game's sandbox services; an operator serving other people replaces them in a config file.
const nlohmann::json& DefaultConfigJson() {
    // Parsed once, on the first call; C++ makes that first initialisation thread-safe. A syntax
    // error in the text throws the JSON library's parse_error then, not a ConfigError. Durations
    // are in seconds: 86400 is one day and 604800 a week, so seasons are counted in weeks from
    // Monday, 1 January 2024. Each tournament's prize is 1.8 times its entry fee, so two fees of
    // 50 bring in 100 and 90 is paid out. A sign-in bucket of 20 refilled at 30 a minute regains
    // one call every two seconds.
    static const nlohmann::json doc = nlohmann::json::parse(R"JSON(
{
  "game_id": "hqqv4vQKUfRplnbwuiWomntXGZtBiPD19Kr5SLZupoM=",
  "min_client_version": "1.0.0",
  "public_url": "",
  "starting_sc": 1000,
  "secrets": {
    "sandbox_store_secret": "zephrin-sandbox-store-dev-secret",
    "sandbox_google_secret": "zephrin-sandbox-google-dev-secret"
  },
  "timings": {
    "match_expiry_seconds": 86400,
    "auth_code_max_age_seconds": 600,
    "fastest_match_seconds": 13,
    "league_length_seconds": 604800,
    "league_starts_at": "2024-01-01T00:00:00Z"
  },
  "bots": {
    "enabled": true,
    "wait_seconds": 60,
    "players": [
      {
        "name": "Tinny Tom (bot)",
        "skill": 0.25,
        "country_code": "ES"
      },
      {
        "name": "Robo Rita (bot)",
        "skill": 0.4,
        "country_code": "DE"
      },
      {
        "name": "Bolt Bernie (bot)",
        "skill": 0.55,
        "country_code": "GB"
      },
      {
        "name": "Circuit Chloe (bot)",
        "skill": 0.7,
        "country_code": "FR"
      },
      {
        "name": "Mecha Max (bot)",
        "skill": 0.85,
        "country_code": "US"
      }
    ]
  },
  "progression": {
    "base_xp": 100,
    "xp_increase": 50,
    "level_reward_base": 100,
    "level_reward_increase": 50,
    "xp_win": 100,
    "xp_draw": 60,
    "xp_loss": 30
  },
  "win_streak": {
    "bonus_count": 5,
    "bonus_sc": 1000
  },
  "league": {
    "points_win": 30,
    "points_draw": 15,
    "points_loss": 5,
    "prizes": [
      5000,
      3000,
      2000,
      1000,
      1000,
      500,
      500,
      500,
      500,
      500
    ],
    "top_placements": 3
  },
  "ads": {
    "reward_sc": 100,
    "daily_cap": 10
  },
  "rate_limits": {
    "sign_ins_per_minute": 30,
    "sign_in_burst": 20,
    "include_loopback": false,
    "trusted_proxies": []
  },
  "tournaments": [
    {
      "id": 1,
      "order": 1,
      "name": "Pub Warm-Up",
      "description": "A friendly first match at the local pub. Low stakes, plenty of undos.",
      "entry_fee": 50,
      "prize": 90,
      "parameters": {
        "UNDO_USES": "3",
        "UNDO_COST": "20",
        "UNDO_COST_INCREASE": "1.5"
      }
    },
    {
      "id": 2,
      "order": 2,
      "name": "Club Night",
      "description": "The club's weekly night out. Bring your best arm.",
      "entry_fee": 200,
      "prize": 360,
      "parameters": {
        "UNDO_USES": "3",
        "UNDO_COST": "50",
        "UNDO_COST_INCREASE": "1.5"
      }
    },
    {
      "id": 3,
      "order": 3,
      "name": "County Open",
      "description": "The county's best gather for a bigger purse.",
      "entry_fee": 500,
      "prize": 900,
      "parameters": {
        "UNDO_USES": "2",
        "UNDO_COST": "100",
        "UNDO_COST_INCREASE": "2.0"
      }
    },
    {
      "id": 4,
      "order": 4,
      "name": "National Masters",
      "description": "Only steady hands survive the masters.",
      "entry_fee": 1000,
      "prize": 1800,
      "parameters": {
        "UNDO_USES": "2",
        "UNDO_COST": "200",
        "UNDO_COST_INCREASE": "2.0"
      }
    },
    {
      "id": 5,
      "order": 5,
      "name": "World Grand Prix",
      "description": "The big stage: one undo, the biggest prize.",
      "entry_fee": 2500,
      "prize": 4500,
      "parameters": {
        "UNDO_USES": "1",
        "UNDO_COST": "500",
        "UNDO_COST_INCREASE": "1.0"
      }
    }
  ],
  "shop": {
    "tiers": [
      {
        "public_id": "pack_xs",
        "product_id": "com.tandrel.darts.sc_pack_xs",
        "marker": "",
        "sc": 500,
        "bonus_sc": 0
      },
      {
        "public_id": "pack_s",
        "product_id": "com.tandrel.darts.sc_pack_s",
        "marker": "",
        "sc": 1200,
        "bonus_sc": 100
      },
      {
        "public_id": "pack_m",
        "product_id": "com.tandrel.darts.sc_pack_m",
        "marker": "",
        "sc": 2500,
        "bonus_sc": 300
      },
      {
        "public_id": "pack_l",
        "product_id": "com.tandrel.darts.sc_pack_l",
        "marker": "",
        "sc": 5500,
        "bonus_sc": 800
      },
      {
        "public_id": "pack_xl",
        "product_id": "com.tandrel.darts.sc_pack_xl",
        "marker": "",
        "sc": 12000,
        "bonus_sc": 2000
      },
      {
        "public_id": "pack_xxl",
        "product_id": "com.tandrel.darts.sc_pack_xxl",
        "marker": "",
        "sc": 30000,
        "bonus_sc": 6000
      },
      {
        "public_id": "pack_xs_nonpayer",
        "product_id": "com.tandrel.darts.sc_pack_xs_nonpayer",
        "marker": "first_purchase",
        "sc": 500,
        "bonus_sc": 100
      },
      {
        "public_id": "pack_s_nonpayer",
        "product_id": "com.tandrel.darts.sc_pack_s_nonpayer",
        "marker": "first_purchase",
        "sc": 1200,
        "bonus_sc": 240
      },
      {
        "public_id": "pack_m_nonpayer",
        "product_id": "com.tandrel.darts.sc_pack_m_nonpayer",
        "marker": "sale",
        "sc": 2500,
        "bonus_sc": 600
      },
      {
        "public_id": "pack_l_nonpayer",
        "product_id": "com.tandrel.darts.sc_pack_l_nonpayer",
        "marker": "first_purchase",
        "sc": 5500,
        "bonus_sc": 1600
      },
      {
        "public_id": "pack_xl_nonpayer",
        "product_id": "com.tandrel.darts.sc_pack_xl_nonpayer",
        "marker": "first_purchase",
        "sc": 12000,
        "bonus_sc": 4000
      },
      {
        "public_id": "pack_xxl_nonpayer",
        "product_id": "com.tandrel.darts.sc_pack_xxl_nonpayer",
        "marker": "first_purchase",
        "sc": 30000,
        "bonus_sc": 12000
      }
    ],
    "offers": [
      {
        "order": 1,
        "base_product_id": "com.tandrel.darts.sc_pack_xs",
        "pricing_periods": [
          {
            "product_id": "com.tandrel.darts.sc_pack_xs_nonpayer",
            "non_payers_only": true,
            "starts_at": null,
            "ends_at": null
          }
        ]
      },
      {
        "order": 2,
        "base_product_id": "com.tandrel.darts.sc_pack_s",
        "pricing_periods": [
          {
            "product_id": "com.tandrel.darts.sc_pack_s_nonpayer",
            "non_payers_only": true,
            "starts_at": null,
            "ends_at": null
          }
        ]
      },
      {
        "order": 3,
        "base_product_id": "com.tandrel.darts.sc_pack_m",
        "pricing_periods": [
          {
            "product_id": "com.tandrel.darts.sc_pack_m_nonpayer",
            "non_payers_only": false,
            "starts_at": "2024-01-01T00:00:00Z",
            "ends_at": null
          },
          {
            "product_id": "com.tandrel.darts.sc_pack_m_nonpayer",
            "non_payers_only": true,
            "starts_at": null,
            "ends_at": null
          }
        ]
      },
      {
        "order": 4,
        "base_product_id": "com.tandrel.darts.sc_pack_l",
        "pricing_periods": [
          {
            "product_id": "com.tandrel.darts.sc_pack_l_nonpayer",
            "non_payers_only": true,
            "starts_at": null,
            "ends_at": null
          }
        ]
      },
      {
        "order": 5,
        "base_product_id": "com.tandrel.darts.sc_pack_xl",
        "pricing_periods": [
          {
            "product_id": "com.tandrel.darts.sc_pack_xl_nonpayer",
            "non_payers_only": true,
            "starts_at": null,
            "ends_at": null
          }
        ]
      },
      {
        "order": 6,
        "base_product_id": "com.tandrel.darts.sc_pack_xxl",
        "pricing_periods": [
          {
            "product_id": "com.tandrel.darts.sc_pack_xxl_nonpayer",
            "non_payers_only": true,
            "starts_at": null,
            "ends_at": null
          }
        ]
      }
    ]
  },
  "trophies": [
    {
      "order": 1,
      "identifier": "CgkIzDrt5ephEAIQAQ",
      "name": "Rookie",
      "sc_reward": 100
    },
    {
      "order": 2,
      "identifier": "CgkIzDrt5ephEAIQAg",
      "name": "Amateur",
      "sc_reward": 250
    },
    {
      "order": 3,
      "identifier": "CgkIzDrt5ephEAIQAw",
      "name": "Master",
      "sc_reward": 500
    },
    {
      "order": 4,
      "identifier": "CgkIzDrt5ephEAIQBA",
      "name": "Champion",
      "sc_reward": 1000
    },
    {
      "order": 5,
      "identifier": "CgkIzDrt5ephEAIQBQ",
      "name": "Guru",
      "sc_reward": 2000
    },
    {
      "order": 6,
      "identifier": "CgkIzDrt5ephEAIQBg",
      "name": "BullseyeHit_Rookie",
      "sc_reward": 100
    },
    {
      "order": 7,
      "identifier": "CgkIzDrt5ephEAIQBw",
      "name": "BullseyeHit_Amateur",
      "sc_reward": 250
    },
    {
      "order": 8,
      "identifier": "CgkIzDrt5ephEAIQCA",
      "name": "BullseyeHit_Master",
      "sc_reward": 500
    },
    {
      "order": 9,
      "identifier": "CgkIzDrt5ephEAIQCQ",
      "name": "BullseyeHit_Champion",
      "sc_reward": 1000
    },
    {
      "order": 10,
      "identifier": "CgkIzDrt5ephEAIQCg",
      "name": "BullseyeHit_Guru",
      "sc_reward": 2000
    },
    {
      "order": 11,
      "identifier": "CgkIzDrt5ephEAIQCw",
      "name": "PerfectRound_Rookie",
      "sc_reward": 100
    },
    {
      "order": 12,
      "identifier": "CgkIzDrt5ephEAIQDA",
      "name": "PerfectRound_Amateur",
      "sc_reward": 250
    },
    {
      "order": 13,
      "identifier": "CgkIzDrt5ephEAIQDQ",
      "name": "PerfectRound_Master",
      "sc_reward": 500
    },
    {
      "order": 14,
      "identifier": "CgkIzDrt5ephEAIQDg",
      "name": "PerfectRound_Champion",
      "sc_reward": 1000
    },
    {
      "order": 15,
      "identifier": "CgkIzDrt5ephEAIQDw",
      "name": "PerfectRound_Guru",
      "sc_reward": 2000
    },
    {
      "order": 16,
      "identifier": "CgkIzDrt5ephEAIQEA",
      "name": "BronzeStreak",
      "sc_reward": 300
    },
    {
      "order": 17,
      "identifier": "CgkIzDrt5ephEAIQEQ",
      "name": "SilverStreak",
      "sc_reward": 600
    },
    {
      "order": 18,
      "identifier": "CgkIzDrt5ephEAIQEg",
      "name": "PerfectStreak",
      "sc_reward": 1200
    },
    {
      "order": 19,
      "identifier": "CgkIzDrt5ephEAIQEw",
      "name": "BronzeScore",
      "sc_reward": 250
    },
    {
      "order": 20,
      "identifier": "CgkIzDrt5ephEAIQFA",
      "name": "SilverScore",
      "sc_reward": 500
    },
    {
      "order": 21,
      "identifier": "CgkIzDrt5ephEAIQFQ",
      "name": "GoldScore",
      "sc_reward": 1000
    }
  ],
  "promos": [
    {
      "id": 1,
      "title": "Zephrin Bowling",
      "link_url": "https://example.org/zephrin/bowling"
    },
    {
      "id": 2,
      "title": "Zephrin Billiards",
      "link_url": "https://example.org/zephrin/billiards"
    },
    {
      "id": 3,
      "title": "Zephrin Curling",
      "link_url": "https://example.org/zephrin/curling"
    }
  ]
}
)JSON");
    // The same object is returned on each call and stays until the program ends, so callers may
    // keep the reference but must copy the document to change it, as FromPatch does. When editing
    // the shop lists, keep both halves together: a product named by an offer or a pricing period
    // needs its own tier, or FromJson refuses the document. The third offer lists its cheaper tier
    // twice, first for everybody from the start of 2024 with no end, then for non-payers without
    // any time limit.
    return doc;
}

}  // namespace TournamentServer
