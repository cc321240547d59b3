// Helpers for the grammar actions.
#pragma once
