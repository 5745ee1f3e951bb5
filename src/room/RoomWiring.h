#pragma once
// Connects the room screen to the live game: panels, ads, tools, the pictures folder, and
// registers RoomPanel for opening by name. Called once at start-up.
struct GameSettings;

void InstallRoomLinks(const GameSettings& settings);
