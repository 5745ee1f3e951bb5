#pragma once
// Makes the dress screen openable by name and has the dress pools built with the tables.
// Called once at start-up, before the start panel can open the dress panel.
void InstallDressUp();
