/*
 * Decodes one tournament from its JSON object and is strict about the parameter list: each entry
 * must be an object with a key and a value, and no key may come twice.
 */
#include "backend/Tournament.h"

namespace Tandrel::Tournaments {

TournamentInfo::TournamentInfo(const Json& data) {
    id = Read::Int(data, "id");
    order = Read::Int(data, "order");
    name = Read::Text(data, "name");
    iconUrl = Read::Text(data, "icon_url");
    description = Read::Text(data, "description");
    entryFee = Read::Int(data, "entry_fee");
    prize = Read::Int(data, "prize");

    const Json& list = Read::List(data, "tournament_parameters");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = "tournament_parameters[" + std::to_string(i) + "]";
        try {
            if (!list[i].is_object())
                throw DecodeError("", std::string("must be an object, found ") + KindName(KindOf(list[i])));
            auto key = Read::Text(list[i], "key");
            if (!key) throw DecodeError("key", "must be a text, found nothing");
            auto value = Read::Text(list[i], "value");
            if (!value) throw DecodeError("value", "must be a text, found nothing");
            // emplace leaves an existing entry alone and reports false, so a repeated key is
            // refused, not overwritten.
            if (!parameters.emplace(*key, *value).second)
                throw DecodeError("key", "the parameter \"" + *key + "\" is given twice");
        } catch (const DecodeError& e) {
            // Adds the list position, as in "tournament_parameters[2]"; an empty key means the
            // entry itself was wrong, so the position becomes the whole key.
            throw e.Key().empty() ? DecodeError(at, e.Problem()) : e.Within(at);
        }
    }
}

}  // namespace Tandrel::Tournaments
