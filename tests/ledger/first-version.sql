-- A campaign as the first version of the campaign file wrote it: two characters, an award
-- that one level at a time held back, a grant, a leave undone, and one level at a time
-- turned off. first-version.brackenfold is made from this by
--   sqlite3 first-version.brackenfold < first-version.sql
PRAGMA application_id = 1114794854;
PRAGMA user_version = 1;
BEGIN;
CREATE TABLE entries (
    number INTEGER PRIMARY KEY,
    time TEXT NOT NULL,
    kind TEXT NOT NULL,
    note TEXT NOT NULL,
    undone INTEGER NOT NULL DEFAULT 0,
    target INTEGER
);
CREATE TABLE shares (
    entry INTEGER NOT NULL,
    character INTEGER NOT NULL,
    name TEXT NOT NULL,
    level INTEGER NOT NULL,
    xp INTEGER NOT NULL,
    withheld INTEGER NOT NULL,
    in_party INTEGER NOT NULL,
    PRIMARY KEY (character, entry)
) WITHOUT ROWID;
CREATE INDEX shares_by_entry ON shares (entry);
CREATE TABLE settings (
    entry INTEGER PRIMARY KEY,
    one_level_at_a_time INTEGER NOT NULL
);
INSERT INTO entries VALUES (1, '2026-03-01T19:00:00Z', 'add', 'Aria joins at level 1', 0, NULL);
INSERT INTO shares VALUES (1, 1, 'Aria', 1, 0, 0, 1);
INSERT INTO entries VALUES (2, '2026-03-01T19:01:00Z', 'add', 'Bram joins at level 3', 0, NULL);
INSERT INTO shares VALUES (2, 2, 'Bram', 3, 3000, 0, 1);
INSERT INTO entries VALUES (3, '2026-03-01T22:30:00Z', 'award', 'the ogre at the ford', 0, NULL);
INSERT INTO shares VALUES (3, 1, 'Aria', 1, 2999, 1001, 1);
INSERT INTO shares VALUES (3, 2, 'Bram', 3, 1200, 0, 1);
INSERT INTO entries VALUES (4, '2026-03-08T19:00:00Z', 'grant', 'saved the miller', 0, NULL);
INSERT INTO shares VALUES (4, 2, 'Bram', 3, 250, 0, 1);
INSERT INTO entries VALUES (5, '2026-03-08T19:05:00Z', 'leave', 'Bram leaves the party', 1, NULL);
INSERT INTO shares VALUES (5, 2, 'Bram', 3, 0, 0, 0);
INSERT INTO entries VALUES (6, '2026-03-08T19:06:00Z', 'undo', 'undid entry 5 (leave)', 0, 5);
INSERT INTO entries VALUES (7, '2026-03-08T19:10:00Z', 'settings', 'one level at a time off', 0, NULL);
INSERT INTO settings VALUES (7, 0);
COMMIT;
