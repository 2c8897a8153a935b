// Compiles the precompiled header that the game's layers share; nothing else lives here.
