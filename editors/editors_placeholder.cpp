// Replaced by the page sources.
