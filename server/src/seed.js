'use strict';

// Demo data for trying the app by hand and for the app's own test suites.
// Running it again only adds what is missing.

const { hashPassword, verifyPassword, DEFAULT_COST } = require('./security');

const DEMO_ACCOUNTS = [
  {
    key: 'alice',
    username: 'alice',
    email: 'alice@brisko.test',
    password: 'alice-demo-pass',
    role: 'owner',
    badges: ['dev_admin'],
    bio: 'Building Brisko. Ask me anything about fast peer-to-peer transfers.',
  },
  {
    key: 'bob',
    username: 'bob',
    email: 'bob@brisko.test',
    password: 'bob-demo-pass',
    role: 'user',
    badges: [],
    bio: 'Photographer. Usually sending RAW files.',
  },
  {
    key: 'carol',
    username: 'carol',
    email: 'carol@brisko.test',
    password: 'carol-demo-pass',
    role: 'user',
    badges: [],
    bio: '',
  },
];

const DEMO_MESSAGES = [
  ['alice', 'bob', 'Hey Bob! Did the project plan come through?'],
  ['bob', 'alice', 'Yes, got it, thanks. The holiday photos failed though.'],
  ['alice', 'bob', 'Try again later, maybe the connection dropped.'],
  ['bob', 'alice', 'Will do. Sending my notes now.'],
];

const DEMO_TRANSFERS = [
  ['alice', 'bob', 'project-plan.pdf', 482133, 'application/pdf', 'completed'],
  ['bob', 'alice', 'holiday-photos.zip', 73400320, 'application/zip', 'failed'],
  ['alice', 'bob', 'demo-video.mp4', 157286400, 'video/mp4', 'declined'],
  ['bob', 'alice', 'notes.txt', 2048, 'text/plain', 'pending'],
];

const MINUTE = 60 * 1000;

async function seedDemo(store, passwordCost = DEFAULT_COST) {
  const users = {};
  for (const account of DEMO_ACCOUNTS) {
    let user = store.userByEmail(account.email) || store.userByUsername(account.username);
    if (!user) {
      const passwordHash = await hashPassword(account.password, passwordCost);
      user = store.insertUser({ ...account, passwordHash });
    }
    users[account.key] = user;
  }
  const { alice, bob, carol } = users;

  store.transaction(() => {
    if (!store.areFriends(alice.id, bob.id)) {
      const pending = store.requestBetween(alice.id, bob.id);
      if (pending) store.deleteRequest(pending.id);
      store.insertFriendship(alice.id, bob.id);
    }
    if (!store.areFriends(carol.id, alice.id) && !store.requestBetween(carol.id, alice.id)) {
      store.insertRequest(carol.id, alice.id);
    }

    // Spread the history over the last hours so that lists show it in order.
    const start = Date.now() - 6 * 60 * MINUTE;
    if (store.countTransfersBetween(alice.id, bob.id) === 0) {
      DEMO_TRANSFERS.forEach(([from, to, fileName, fileSize, fileType, status], i) => {
        store.insertTransfer({
          senderId: users[from].id,
          receiverId: users[to].id,
          fileName,
          fileSize,
          fileType,
          status,
          createdAt: new Date(start + i * 60 * MINUTE).toISOString(),
        });
      });
    }
    if (store.countMessages(alice.id, bob.id) === 0) {
      DEMO_MESSAGES.forEach(([from, to, content], i) => {
        store.insertMessage(users[from].id, users[to].id, content, new Date(start + 30 * MINUTE + i * 75 * MINUTE).toISOString());
      });
    }
  });

  return users;
}

// The demo accounts in the database that still sign in with their published password.
async function openDemoAccounts(store) {
  const open = [];
  for (const account of DEMO_ACCOUNTS) {
    const user = store.userByEmail(account.email);
    if (user && await verifyPassword(account.password, user.password_hash)) open.push(account.email);
  }
  return open;
}

module.exports = { seedDemo, openDemoAccounts, DEMO_ACCOUNTS };
