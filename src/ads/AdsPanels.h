#pragma once
// Makes the windows of the ads and rate flows openable by name: "AdsCongratulaPanel",
// "RatePanel", "RateAwardPanel".
void RegisterAdsPanels();
