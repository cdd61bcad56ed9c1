'use strict';

const express = require('express');
const { requireFriend, messageOut, userCache, postMessage } = require('../rules');
const { userRecord } = require('../records');
const { handle, bodyOf, parseLimit, parseFileDescription } = require('./common');

function chatRoutes({ store, hub, chatLimiter }) {
  const router = express.Router();

  // Messages sent over HTTP (the app's fallback while its realtime link is
  // down) still reach the friend live.
  const deliver = (req, res, content) => {
    const { friend, message } = postMessage(store, req.user, req.params.friendId, content, chatLimiter);
    hub.toUser(friend.id, 'new_message', message);
    res.status(201).json({ message });
  };

  router.get('/conversations', (req, res) => {
    const me = req.user;
    const lookup = userCache(store);
    const entries = store.friendsOf(me.id).map((row) => {
      const last = store.lastMessage(me.id, row.id);
      const activity = last && last.created_at > row.friendship_created_at ? last.created_at : row.friendship_created_at;
      const conversation = { friendId: row.id, friend: userRecord(row) };
      if (last) conversation.lastMessage = messageOut(store, last, lookup);
      return { conversation, activity, lastSeq: last ? last.seq : -1, friendshipSeq: row.friendship_seq };
    });
    entries.sort((a, b) => (a.activity < b.activity ? 1 : a.activity > b.activity ? -1 : 0)
      || b.lastSeq - a.lastSeq
      || b.friendshipSeq - a.friendshipSeq);
    res.json({ conversations: entries.map((e) => e.conversation) });
  });

  router.get('/:friendId', handle((req, res) => {
    const limit = parseLimit(req.query.limit, 100, 1000);
    const friend = requireFriend(store, req.user, req.params.friendId);
    const lookup = userCache(store);
    const messages = store.latestMessages(req.user.id, friend.id, limit).map((row) => messageOut(store, row, lookup));
    res.json({ messages });
  }));

  router.post('/:friendId', handle((req, res) => {
    deliver(req, res, bodyOf(req).content);
  }));

  router.post('/:friendId/file', handle((req, res) => {
    const { fileName, fileSize } = parseFileDescription(bodyOf(req));
    deliver(req, res, `📎 ${fileName} (${fileSize} bytes)`);
  }));

  return router;
}

module.exports = { chatRoutes };
